/*
 * Creates the root at once, so root() has an element to return from the start.
 */
#include "settings/XmlDocument.h"

XmlDocument::XmlDocument(QByteArray rootName)
    : m_root(std::make_unique<XmlElement>(std::move(rootName)))
{
}
