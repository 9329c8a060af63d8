/*
 * Serves two kinds of link widget through one interface, testing the object's class at each call.
 * Texts come from the base class first and from the widget where that leaves a name empty. The
 * press action ends in the widget's own click step.
 */
#include "controls/LinkAccessible.h"

#include "controls/SURLImage.h"
#include "controls/SURLLabel.h"

LinkAccessible::LinkAccessible(QWidget *link) : QAccessibleWidget(link, QAccessible::Link) {}

QString LinkAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    // A picture's hint is its name; said once.
    if (t == QAccessible::Description && qobject_cast<TSURLImage *>(object()))
        return {};
    if (!text.isEmpty())
        return text;
    if (t == QAccessible::Name) {
        // The markers are stripped from a returned copy; the label keeps its text.
        if (auto *label = qobject_cast<TSURLLabel *>(object()))
            return label->text().remove(QLatin1Char('&'));
        if (auto *image = qobject_cast<TSURLImage *>(object()))
            return image->hint();
    }
    return text;
}

QStringList LinkAccessible::actionNames() const
{
    return {pressAction()};
}

QString LinkAccessible::localizedActionDescription(const QString &actionName) const
{
    if (actionName != pressAction())
        return QAccessibleWidget::localizedActionDescription(actionName);
    // Read from the widget at each call, so a changed address is described as it is now.
    if (auto *label = qobject_cast<TSURLLabel *>(object()))
        return label->URL();
    if (auto *image = qobject_cast<TSURLImage *>(object()))
        return image->URL();
    return {};
}

void LinkAccessible::doAction(const QString &actionName)
{
    // The unchecked cast requires the wrapped widget to be a ClickableLabel. Going through
    // activate keeps an error from the click inside the label's own handling; other action names
    // do nothing.
    if (actionName == pressAction())
        static_cast<ClickableLabel *>(object())->activate();
}
