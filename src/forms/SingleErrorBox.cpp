/*
 * Queues an error box for the event loop and drops further reports until showGeneralError has
 * returned.
 */
#include "forms/SingleErrorBox.h"

#include "forms/ErrorBox.h"

void SingleErrorBox::report(const QString &message)
{
    if (m_open)
        return;
    m_open = true;
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            showGeneralError(message);
            m_open = false;
        },
        Qt::QueuedConnection);
}
