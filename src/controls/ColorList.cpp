/*
 * Fills a combo box with named colours, the integer of each carried as its item data, and keeps a
 * value beside the selection. A change of index copies the item's integer into that value. Setting
 * a value stores it first and then looks for an entry to select.
 */
#include "controls/ColorList.h"

#include "controls/AccessibleFactory.h"

#include "controls/ColorValue.h"
#include "controls/PaintedIconEngine.h"

#include <QPainter>

namespace {

struct NamedColor {
    const char *name;
    int value;
};

// Values are red + 256 * green + 65536 * blue: Olive is 128 + 256 * 128 = 32896.
constexpr NamedColor standardColors[] = {
    {"Black", 0},          {"Maroon", 128},       {"Green", 32768},      {"Olive", 32896},
    {"Navy", 8388608},     {"Purple", 8388736},   {"Teal", 8421376},     {"Gray", 8421504},
    {"Silver", 12632256},  {"Red", 255},          {"Lime", 65280},       {"Yellow", 65535},
    {"Blue", 16711680},    {"Fuchsia", 16711935}, {"Aqua", 16776960},    {"White", 16777215},
};

constexpr int lime = 65280;

QIcon swatch(int value)
{
    const QColor color = colorFromValue(value);
    return PaintedIconEngine::icon([color](QPainter &painter, int side) {
        // A one-pixel outline covers one pixel more than the rectangle's size: for side 12 the box
        // is 11 by 7 at y 2, drawn over columns 0 to 11 and rows 2 to 9.
        const QRect box(0, side / 6, side - 1, side - 1 - side / 3);
        painter.fillRect(box, color);
        painter.setPen(Qt::black);
        painter.drawRect(box);
    });
}

} // namespace

ColorList::ColorList(QWidget *parent) : QComboBox(parent)
{
    installAccessibleInterfaces();
    for (const NamedColor &entry : standardColors)
        addItem(swatch(entry.value), QString::fromLatin1(entry.name), entry.value);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Index -1 means no entry is selected and must leave the value alone, or a colour outside the
    // list would be lost as soon as it was set.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_value = itemData(index).toInt();
    });
    setColorValue(lime);
}

void ColorList::setColorValue(int value)
{
    m_value = value;
    setCurrentIndex(findData(value));
}
