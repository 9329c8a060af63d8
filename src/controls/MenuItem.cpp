#include "controls/MenuItem.h"

#include "controls/Action.h"

MenuItem::MenuItem(const QString &name, QObject *parent) : QAction(parent)
{
    setObjectName(name);
}

void MenuItem::setCaption(const QString &caption)
{
    setSeparator(caption == QLatin1String("-"));
    setText(isSeparator() ? m_hint : caption);
}

void MenuItem::setHint(const QString &hint)
{
    m_hint = hint;
    if (isSeparator())
        setText(hint);
}

void MenuItem::bindAction(Action *action)
{
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (!action)
        return;
    connect(action, &QAction::changed, this, &MenuItem::followAction);
    // Queued: the command runs once the menu has closed and its event is
    // over, so a dialog it opens does not run inside the menu's handling.
    connect(this, &QAction::triggered, action, &QAction::trigger, Qt::QueuedConnection);
    followAction();
}

void MenuItem::followAction()
{
    setCaption(m_action->text());
    m_hint = m_action->hint();
    setIcon(m_action->icon());
    setEnabled(m_action->isEnabled());
}
