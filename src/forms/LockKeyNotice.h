#pragma once

#include "platform/Keyboard.h"
#include "platform/LockKey.h"

#include <QString>

class QWidget;

// Tells the user, once per run for each reason, why a click on a tray icon
// could not switch its key: the desktop lets no program do it, or it lets
// only a program its menu entry grants it (then with what to do). The box
// does not wait for an answer, so the tray and the monitor stay live.
class LockKeyNotice {
public:
    // `programFile`: the running program, which the granting entry names.
    explicit LockKeyNotice(QString programFile) : m_programFile(std::move(programFile)) {}

    // Nothing for a key that is Available; `korean` chooses the language.
    void tell(LockControl why, LockKey key, bool korean, QWidget *parent);
    // At start, only the missing grant: it also makes the state shown lag.
    void tellAtStart(LockControl why, bool korean, QWidget *parent);

    // The texts, for a reason that is not Available.
    static QString text(LockControl why, LockKey key, bool korean, const QString &programPath);

private:
    QString m_programFile;
    bool m_toldNotOffered = false;
    bool m_toldNotGranted = false;
};
