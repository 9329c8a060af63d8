/*
 * Counts the living holders and stores messages meanwhile; the last holder to end queues a box for
 * each.
 */
#include "forms/HeldErrorBoxes.h"

#include "forms/ErrorBox.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

namespace {

// The user-interface thread's state: boxes are shown there only.
int holders = 0;
QStringList kept;

} // namespace

HeldErrorBoxes::HeldErrorBoxes()
{
    ++holders;
}

HeldErrorBoxes::~HeldErrorBoxes()
{
    if (--holders > 0)
        return;
    // Taken out of the list first, so a message kept later starts a new one.
    for (const QString &message : std::exchange(kept, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [message] { showGeneralError(message); },
            Qt::QueuedConnection);
    }
}

bool HeldErrorBoxes::keep(const QString &message)
{
    if (holders == 0)
        return false;
    kept.append(message);
    return true;
}
