#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// Accepts each message box that runs modally while it looks, and keeps the
// text of the last one, so a test can go on past a box it expects.
class MessageBoxCloser : public QObject {
public:
    explicit MessageBoxCloser(int intervalMs)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
        m_timer.start(intervalMs);
    }

    void stop() { m_timer.stop(); }

    QString text;

private:
    QTimer m_timer;
};
