#pragma once

#include <QAction>
#include <QPointer>
#include <QString>

class Action;

// An item of a menu. Bound to an action, it shows the action's caption, hint
// and picture, and takes them over again whenever the action changes; its
// own caption can still be set. A caption "-" makes it a separator, whose
// text is then its hint: the title the menu draws and a screen reader says.
class MenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString hint READ hint WRITE setHint)
public:
    explicit MenuItem(const QString &name, QObject *parent = nullptr);

    void setCaption(const QString &caption);

    Action *action() const { return m_action; }
    void bindAction(Action *action);

    QString hint() const { return m_hint; }
    void setHint(const QString &hint);

private:
    void followAction();

    QPointer<Action> m_action;
    QString m_hint;
};
