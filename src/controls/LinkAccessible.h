#pragma once

#include <QAccessibleWidget>

// A link label or link picture: a link that says its text (a picture its
// hint) and offers one action, opening its address, which it describes.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(QWidget *link);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &actionName) const override;
    void doAction(const QString &actionName) override;
};
