#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

class QObject;
class QWidget;

// The components a window owns, found by name without regard to ASCII case;
// of several with one name, the first in ownership order (each object, then
// what it owns). The window itself is not among them, nor what belongs to
// another window it opened.
class ComponentIndex {
public:
    explicit ComponentIndex(const QWidget &window);

    QObject *find(QStringView name) const;

private:
    void add(QObject &owner);

    QHash<QString, QObject *> m_byName;
};
