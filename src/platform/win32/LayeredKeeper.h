#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRgb>

class QWindow;

// Keeps one window layered with a colour key. Qt takes WS_EX_LAYERED away
// from a frameless window without an alpha channel at every repaint, and
// sets its own alpha when the native window is made or its flags change;
// this keeper refuses the first and applies the key again after the second.
class LayeredKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    explicit LayeredKeeper(QWindow &window);
    ~LayeredKeeper() override;

    void setKey(QRgb key);
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QWindow &m_window;
    QRgb m_key = 0;
};
