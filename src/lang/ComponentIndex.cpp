#include "lang/ComponentIndex.h"

#include "lang/AsciiCase.h"

#include <QWidget>

namespace {

// A dialog or a window of its own has components of its own; a popup menu
// belongs to its window.
bool isOtherWindow(const QObject &object)
{
    const auto *widget = qobject_cast<const QWidget *>(&object);
    if (!widget)
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

ComponentIndex::ComponentIndex(const QWidget &window)
{
    add(const_cast<QWidget &>(window));
}

void ComponentIndex::add(QObject &owner)
{
    for (QObject *child : owner.children()) {
        if (isOtherWindow(*child))
            continue;
        const QString name = asciiFolded(child->objectName());
        if (!name.isEmpty() && !m_byName.contains(name))
            m_byName.insert(name, child);
        add(*child);
    }
}

QObject *ComponentIndex::find(QStringView name) const
{
    return m_byName.value(asciiFolded(name), nullptr);
}
