#include "controls/ColorValue.h"

namespace {

QColor systemColor(int index)
{
    switch (index) {
    case 5: // window background
        return Qt::white;
    case 15: // button face
        return QColor(240, 240, 240);
    default: // window text, and what the system does not know
        return Qt::black;
    }
}

} // namespace

QColor colorFromValue(int value)
{
    if (value < 0)
        return systemColor(value & 0xFF);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
