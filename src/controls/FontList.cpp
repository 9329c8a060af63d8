#include "controls/FontList.h"

#include "controls/AccessibleFactory.h"
#include "controls/DesignFonts.h"
#include "controls/PaintedIconEngine.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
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

// Where two foundries offer a family the toolkit names each "Family
// [Foundry]"; the user and every other program know it by the family alone.
QString withoutFoundry(const QString &family)
{
    static const QRegularExpression foundry(QStringLiteral(R"( \[[^\]]*\]$)"));
    return QString(family).remove(foundry);
}

// A design family, drawn through a substitute the program set, counts as
// installed when one of its substitutes is.
bool drawnThroughSubstitute(const QString &family, const QStringList &installed)
{
    const QStringList substitutes = QFont::substitutes(family);
    return std::any_of(substitutes.begin(), substitutes.end(), [&](const QString &substitute) {
        return installed.contains(substitute, Qt::CaseInsensitive);
    });
}

QStringList sortedFamilies()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            families.append(withoutFoundry(family));
    }
    for (const QString &family : designFontFamilies()) {
        if (drawnThroughSubstitute(family, families))
            families.append(family);
    }
    std::stable_sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    families.erase(std::unique(families.begin(), families.end(),
                               [](const QString &a, const QString &b) {
                                   return a.compare(b, Qt::CaseInsensitive) == 0;
                               }),
                   families.end());
    return families;
}

// A substituted family is drawn as the substitute the toolkit picks.
bool isScalable(const QString &family)
{
    return QFontDatabase::isScalable(QFont::substitutes(family).isEmpty()
                                         ? family
                                         : QFontInfo(QFont(family)).family());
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
        auto *item = new QStandardItem(isScalable(family) ? outline : bitmap, family);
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
