#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <utility>

// Reports the errors of a timer's handler that may fail at every tick. The
// box opens from the event loop, after the tick, because the toolkit does not
// fire a timer again while its own handler runs, and the timer must go on
// ticking while the box is open; at most one box is open at a time, and
// errors that arrive meanwhile are not shown again.
class SingleErrorBox : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    template <typename Handler>
    void reportingErrors(Handler &&handler)
    {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception &error) {
            report(QString::fromUtf8(error.what()));
        }
    }

private:
    void report(const QString &message);

    bool m_open = false;
};
