/*
 * Builds and searches a tree whose elements own their children through unique pointers, so a
 * reference to a child stays valid while further siblings are appended.
 */
#include "settings/XmlElement.h"

#include <QtGlobal>

#include <algorithm>

void XmlElement::addAttribute(QByteArray name, QByteArray value)
{
    m_attributes.push_back({std::move(name), std::move(value)});
}

XmlElement &XmlElement::appendChild(std::unique_ptr<XmlElement> child)
{
    m_children.push_back(std::move(child));
    return *m_children.back();
}

XmlElement &XmlElement::appendChild(QByteArray name)
{
    return appendChild(std::make_unique<XmlElement>(std::move(name)));
}

const XmlElement *XmlElement::findChild(QByteArrayView name) const
{
    const auto found =
        std::find_if(m_children.rbegin(), m_children.rend(), [name](const auto &child) {
            // Both lengths are passed, so a name that is only the beginning of the other does not
            // match and the view needs no closing zero byte.
            return qstrnicmp(child->name().constData(), child->name().size(), name.data(),
                             name.size()) == 0;
        });
    return found == m_children.rend() ? nullptr : found->get();
}

XmlElement *XmlElement::findChild(QByteArrayView name)
{
    return const_cast<XmlElement *>(std::as_const(*this).findChild(name));
}
