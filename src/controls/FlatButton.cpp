/*
 * A checkable button that paints itself and moves the keyboard focus by position among siblings
 * with the same group pointer. Setting a group also marks that widget with a dynamic property,
 * which is how isGroup recognises it without knowing its buttons. Hover and glyph changes only
 * store state and ask for a repaint; painting combines them with the base class's checked, down
 * and focus states.
 */
#include "controls/FlatButton.h"

#include "controls/AccessibleFactory.h"

#include <QKeyEvent>
#include <QPainter>

#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr char groupProperty[] = "flatButtonGroup";

// How far `to` lies from `from` in the arrow's direction, off the line
// counting double; nothing when it does not lie that way (or `key` is no arrow).
std::optional<int> distanceTowards(int key, QPoint from, QPoint to)
{
    const QPoint step = to - from;
    int along = 0, across = 0;
    // Widget y grows downwards, so Up negates it as Left negates x. The sign of `across` does not
    // matter, as its absolute value is taken below.
    switch (key) {
    case Qt::Key_Left: along = -step.x(); across = step.y(); break;
    case Qt::Key_Right: along = step.x(); across = step.y(); break;
    case Qt::Key_Up: along = -step.y(); across = step.x(); break;
    case Qt::Key_Down: along = step.y(); across = step.x(); break;
    default: return std::nullopt;
    }
    if (along <= 0)
        return std::nullopt;
    // Going right from (10, 10), a button at (40, 15) scores 30 + 2 * 5 = 40 and one at (45, 10)
    // scores 35, so the one in line wins although it is farther along.
    return along + 2 * std::abs(across);
}

} // namespace

FlatButton::FlatButton(QWidget *parent) : QAbstractButton(parent)
{
    installAccessibleInterfaces();
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
}

void FlatButton::setGroup(QWidget *group)
{
    // The group is not owned. Null takes this button out of its group, while the former group
    // widget keeps its mark.
    m_group = group;
    if (group)
        group->setProperty(groupProperty, true);
}

bool FlatButton::isGroup(const QWidget *widget)
{
    // A widget never marked returns an invalid variant, which reads as false.
    return widget->property(groupProperty).toBool();
}

// In a group the arrows move the focus to the nearest button that way, and
// at the group's edge nowhere; Space presses the focused one, as the
// toolkit's buttons do.
void FlatButton::keyPressEvent(QKeyEvent *event)
{
    const QPoint here = geometry().center();
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Without a group or a parent the arrows keep the base class's behaviour, as other keys do in
    // every case.
    if (!m_group || !parentWidget() || !arrow) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    FlatButton *nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    // Direct children share the parent's coordinates, so their geometries can be compared with
    // this button's without mapping.
    for (FlatButton *other : parentWidget()->findChildren<FlatButton *>(Qt::FindDirectChildrenOnly)) {
        if (other == this || other->m_group != m_group || !other->isEnabled())
            continue;
        const auto distance = distanceTowards(key, here, other->geometry().center());
        // The strict comparison keeps the first button found when two are equally near.
        if (distance && *distance < best) {
            best = *distance;
            nearest = other;
        }
    }
    // Accepted even when no button was found, so at the edge the key does not travel on to the
    // parent.
    event->accept();
    if (nearest)
        nearest->setFocus(Qt::TabFocusReason);
}

void FlatButton::setGlyphs(const QPixmap &glyph, const QPixmap &checkedGlyph)
{
    m_glyph = glyph;
    m_checkedGlyph = checkedGlyph;
    update();
}

void FlatButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const bool sunken = isChecked() || isDown();
    // Mostly transparent white, so the background behind the button still shows through.
    if (sunken)
        painter.fillRect(rect(), QColor(255, 255, 255, 70));
    if (sunken || m_hovered) {
        const QColor light(255, 255, 255), dark(40, 40, 40);
        // Light on the top and left edges looks raised; swapping the two pens makes the same lines
        // look pressed in.
        painter.setPen(sunken ? dark : light);
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(sunken ? light : dark);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
    }
    // The picture follows the checked state alone: a button held down but not yet checked shows
    // its ordinary glyph, shifted by one pixel.
    const QPixmap &glyph = isChecked() ? m_checkedGlyph : m_glyph;
    if (!glyph.isNull()) {
        // Size in layout units, not pixels: a 32-pixel picture with a device ratio of 2 takes 16
        // units and starts at (25 - 16) / 2 = 4 in a button 25 wide.
        const QSize size = glyph.deviceIndependentSize().toSize();
        const QPoint offset = sunken ? QPoint(1, 1) : QPoint();
        painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2)
                                     + offset,
                                 size),
                           glyph);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
        // The outline covers one pixel more than the rectangle, so -3 on the far sides leaves the
        // same two-pixel margin as 2 on the near ones.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}
