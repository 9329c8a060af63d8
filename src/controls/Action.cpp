/*
 * Adds a hint to QAction and emits changed() only when the text really differs.
 */
#include "controls/Action.h"

Action::Action(const QString &name, QObject *parent) : QAction(parent)
{
    setObjectName(name);
}

void Action::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    emit changed();
}
