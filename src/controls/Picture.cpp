/*
 * Takes its name as the object name, under which findChild() can find it.
 */
#include "controls/Picture.h"

Picture::Picture(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
}
