/*
 * Draws and measures menu separators itself and passes every other element to the proxied style.
 * Both overrides filter through separatorOption, then branch on whether the separator has text.
 * The sizes returned by sizeFromContents give drawControl its room, so the two must build the
 * title the same way.
 */
#include "controls/BarMenuStyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

// With an item starting at row 0 and 8 pixels high, the middle is 4: the dark line lies on row 3
// and the light one on row 4, leaving three rows free on each side.
constexpr int plainSeparatorHeight = 8;
constexpr int titlePadding = 2;

// Returns null for options of another type and for ordinary menu items, so callers can use the
// result as their test for a separator.
const QStyleOptionMenuItem *separatorOption(const QStyleOption *option)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    return item && item->menuItemType == QStyleOptionMenuItem::Separator ? item : nullptr;
}

} // namespace

BarMenuStyle::BarMenuStyle() = default;

void BarMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    const QStyleOptionMenuItem *separator =
        element == CE_MenuItem ? separatorOption(option) : nullptr;
    if (!separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect &area = separator->rect;
    const int middle = area.top() + area.height() / 2;
    if (separator->text.isEmpty()) {
        drawEtchedLine(painter, separator->palette, area.left(), area.right(), middle);
        return;
    }
    const QString title = QLatin1Char(' ') + separator->text + QLatin1Char(' ');
    const QFontMetrics metrics(separator->font);
    const int titleWidth = metrics.horizontalAdvance(title);
    // In an item from 0 to 199 with a title 80 wide, the title starts at 60; the lines run from 0
    // to 59 and from 140 to 199.
    const int titleLeft = area.left() + (area.width() - titleWidth) / 2;
    drawEtchedLine(painter, separator->palette, area.left(), titleLeft - 1, middle);
    drawEtchedLine(painter, separator->palette, titleLeft + titleWidth, area.right(), middle);
    painter->save();
    painter->setFont(separator->font);
    painter->setPen(separator->palette.color(QPalette::Text));
    painter->drawText(QRect(titleLeft, area.top(), titleWidth, area.height()),
                      Qt::AlignCenter | Qt::TextSingleLine, title);
    painter->restore();
}

QSize BarMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                     const QSize &size, const QWidget *widget) const
{
    const QStyleOptionMenuItem *separator =
        type == CT_MenuItem ? separatorOption(option) : nullptr;
    if (!separator)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (separator->text.isEmpty())
        return {size.width(), plainSeparatorHeight};
    const QFontMetrics metrics(separator->font);
    // The same blanks as in drawControl, which keep the etched lines off the letters; measuring
    // without them would make the item too narrow.
    const QString title = QLatin1Char(' ') + separator->text + QLatin1Char(' ');
    return {metrics.horizontalAdvance(title), metrics.height() + 2 * titlePadding};
}

// The sunken line of the original menus: a shadow line with a light one under it.
void BarMenuStyle::drawEtchedLine(QPainter *painter, const QPalette &palette, int left, int right,
                                  int y)
{
    // A title wider than its item leaves no room for lines: 80 in an item of 50 starts at -15, so
    // both spans come out reversed and are skipped.
    if (right < left)
        return;
    painter->save();
    painter->setPen(palette.color(QPalette::Dark));
    painter->drawLine(left, y - 1, right, y - 1);
    painter->setPen(palette.color(QPalette::Light));
    painter->drawLine(left, y, right, y);
    painter->restore();
}
