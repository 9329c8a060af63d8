#pragma once

#include <QAction>
#include <QString>

// A command of an action list: caption, hint and picture, shown by the menu
// items bound to it.
class Action : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString hint READ hint WRITE setHint)
public:
    explicit Action(const QString &name, QObject *parent = nullptr);

    QString hint() const { return m_hint; }
    // Tells the bound menu items, like a caption change does.
    void setHint(const QString &hint);

private:
    QString m_hint;
};
