/*
 * Icons are only ever appended, so an index keeps meaning the same icon once given out.
 */
#include "controls/ImageList.h"

ImageList::ImageList(QObject *parent) : QObject(parent) {}

int ImageList::count() const
{
    return int(m_icons.size());
}

QIcon ImageList::icon(int index) const
{
    return m_icons.value(index);
}

void ImageList::add(const QIcon &icon)
{
    m_icons.append(icon);
}
