#pragma once

#include <QObject>

class QWindow;

// Asks compositors to draw no shadow for a window: writes the hints they
// read on it, and again whenever the toolkit creates its native window
// anew (it writes its own window type then).
class CompositorHints final : public QObject {
    Q_OBJECT
public:
    explicit CompositorHints(QWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void writeHints();

    QWindow &window_;
};
