#include "controls/FontList.h"

#include "controls/AccessibleFactory.h"

#include "controls/PaintedIconEngine.h"

#include <QFontDatabase>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// An outlined letter T, for families drawn from outlines at any size.
void paintOutlineMark(QPainter &painter, int side)
{
    const qreal unit = side / 12.0;
    QPainterPath t;
    t.addRect(QRectF(2 * unit, 2 * unit, 8 * unit, 2 * unit));
    t.addRect(QRectF(5 * unit, 4 * unit, 2 * unit, 6 * unit));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(t.simplified(), QColor(200, 220, 250));
    painter.setPen(QPen(QColor(30, 70, 160), unit));
    painter.drawPath(t.simplified());
}

// A grid of square dots, for families drawn from bitmaps at fixed sizes.
void paintBitmapMark(QPainter &painter, int side)
{
    const qreal unit = side / 12.0;
    const QColor dot(90, 90, 90);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if ((row + column) % 2 == 0)
                painter.fillRect(QRectF((2 + 2 * column) * unit, (2 + 2 * row) * unit, 2 * unit,
                                        2 * unit),
                                 dot);
        }
    }
}

QStringList sortedFamilies()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            families.append(family);
    }
    std::stable_sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return families;
}

} // namespace

FontList::FontList(QWidget *parent) : QComboBox(parent)
{
    installAccessibleInterfaces();
    // The marks are two shared pictures and the names are drawn in the list's
    // own font, so a long list costs no sample rendering.
    const QIcon outline = PaintedIconEngine::icon(paintOutlineMark);
    const QIcon bitmap = PaintedIconEngine::icon(paintBitmapMark);
    auto *model = new QStandardItemModel(this);
    for (const QString &family : sortedFamilies()) {
        auto *item = new QStandardItem(QFontDatabase::isScalable(family) ? outline : bitmap, family);
        item->setEditable(false);
        model->appendRow(item);
    }
    setModel(model);
    setIconSize(QSize(12, 12));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
    setCurrentIndex(-1);
}

void FontList::setFontName(const QString &name)
{
    // A fixed-string match ignores letter case.
    setCurrentIndex(name.isEmpty() ? -1 : findText(name, Qt::MatchFixedString));
}
