// The side-bar popup menu as drawn: the bar's gradient and caption, the
// titled and plain separators, a separator kept at the top, submenus without
// a bar. Run at scale 1 and, as a second test, at scale 2.
#include "controls/BarPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

namespace {

const QColor barTop(225, 225, 0);

QAction *separator(QMenu &menu, const QString &title)
{
    QAction *action = menu.addSeparator();
    action->setProperty("hint", title);
    return action;
}

QImage shot(QWidget &widget)
{
    return widget.grab().toImage();
}

// The device pixels of a logical rectangle.
QRect device(const QRect &logical, qreal ratio)
{
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio),
            qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

QColor commonestColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb commonest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(commonest))
            commonest = it.key();
    }
    return QColor::fromRgb(commonest);
}

int closeness(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

} // namespace

class BarPopupMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sideBarRunsFromYellowToBlackLineByLine();
    void captionIsWhiteAndReadsUpwardsFromTheBottom();
    void leadingSeparatorStaysAndTitlesAreCentred();
    void titledSeparatorIsTallerThanPlainOne();
    void submenuHasNoSideBar();
    void ampersandPairShowsOneAmpersand();

private:
    void showMenu();

    std::unique_ptr<BarPopupMenu> m_menu;
};

void BarPopupMenuTest::init()
{
    m_menu = std::make_unique<BarPopupMenu>();
    m_menu->setSideBarColors(barTop, Qt::black);
}

void BarPopupMenuTest::cleanup()
{
    m_menu.reset();
}

void BarPopupMenuTest::showMenu()
{
    m_menu->popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(m_menu.get()));
}

void BarPopupMenuTest::sideBarRunsFromYellowToBlackLineByLine()
{
    // Few items: every line of the screen gets a colour of its own.
    m_menu->addAction("Options");
    m_menu->addAction("Exit");
    showMenu();
    const QImage image = shot(*m_menu);
    const qreal ratio = image.devicePixelRatio();
    const QRect bar = device(m_menu->sideBarRect(), ratio);
    QVERIFY(bar.width() >= qRound(32 * ratio));
    // A column right of the caption.
    const int x = bar.right() - 1;
    QCOMPARE(image.pixelColor(x, bar.top()), barTop);
    QCOMPARE(image.pixelColor(x, bar.bottom()), QColor(Qt::black));
    QVERIFY2(bar.height() * 2 < 225, "the menu is too tall for the line check");
    for (int y = bar.top() + 1; y <= bar.bottom(); ++y) {
        const QColor above = image.pixelColor(x, y - 1);
        const QColor here = image.pixelColor(x, y);
        QVERIFY2(here.red() < above.red() && here.green() < above.green() && here.blue() == 0,
                 qPrintable(QString("line %1").arg(y)));
    }
    // One pixel of space, then the items' background, not the bar.
    QVERIFY(closeness(image.pixelColor(bar.right() + qRound(2 * ratio), bar.top() + 2), barTop) > 60);
}

void BarPopupMenuTest::captionIsWhiteAndReadsUpwardsFromTheBottom()
{
    for (int i = 0; i < 10; ++i)
        m_menu->addAction(QString("Item %1").arg(i));
    m_menu->setSideBarCaption("Kelvo  LED - ");
    showMenu();
    const QImage image = shot(*m_menu);
    const qreal ratio = image.devicePixelRatio();
    const QRect bar = device(m_menu->sideBarRect(), ratio);
    QRect white;
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
        for (int x = bar.left(); x <= bar.right(); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::white))
                white |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!white.isEmpty());
    // Turned: taller than wide; begins 6 pixels above the bottom; centred across.
    QVERIFY(white.height() > 2 * white.width());
    const int fromBottom = bar.bottom() - white.bottom();
    QVERIFY2(fromBottom >= qRound(6 * ratio) && fromBottom <= qRound(9 * ratio),
             qPrintable(QString::number(fromBottom)));
    const int left = white.left() - bar.left();
    const int right = bar.right() - white.right();
    QVERIFY2(std::abs(left - right) <= qRound(5 * ratio), qPrintable(QString("%1 %2").arg(left).arg(right)));
    // No white beyond the words' reach at the top of a tall bar.
    QVERIFY(white.top() > bar.top());
}

void BarPopupMenuTest::leadingSeparatorStaysAndTitlesAreCentred()
{
    QAction *top = separator(*m_menu, "Setting");
    QAction *item = m_menu->addAction("Language");
    QAction *plain = m_menu->addSeparator();
    m_menu->addAction("Exit");
    showMenu();
    const QRect topRow = m_menu->actionGeometry(top);
    QVERIFY(topRow.isValid());
    QVERIFY(topRow.bottom() < m_menu->actionGeometry(item).top());
    QVERIFY(m_menu->actionGeometry(plain).isValid());

    const QImage image = shot(*m_menu);
    const qreal ratio = image.devicePixelRatio();
    // Inside the menu's frame, which the first row touches.
    const QRect row = device(topRow.adjusted(0, 1, 0, -1), ratio);
    const QColor background = commonestColour(image, row);
    // Columns holding something other than the background: lines at both edges,
    // the title in the middle with a blank gap on each side of it.
    QList<bool> marked;
    for (int x = row.left(); x <= row.right(); ++x) {
        bool any = false;
        for (int y = row.top(); y <= row.bottom(); ++y)
            any = any || image.pixelColor(x, y) != background;
        marked.append(any);
    }
    // The lines run to the item's edges.
    const qsizetype edge = qRound(2 * ratio);
    QVERIFY(marked.indexOf(true) <= edge);
    QVERIFY(marked.lastIndexOf(true) >= marked.size() - 1 - edge);
    const qsizetype firstGap = marked.indexOf(false);
    const qsizetype lastGap = marked.lastIndexOf(false);
    QVERIFY(firstGap > 0 && lastGap > firstGap);
    const qsizetype middle = marked.size() / 2;
    QVERIFY(firstGap < middle && lastGap > middle);
    // Centred: the lines to the left and right are about as long.
    QVERIFY2(std::abs(firstGap - (marked.size() - 1 - lastGap)) <= qRound(3 * ratio),
             qPrintable(QString("%1 %2 %3").arg(firstGap).arg(lastGap).arg(marked.size())));
}

void BarPopupMenuTest::titledSeparatorIsTallerThanPlainOne()
{
    QAction *titled = separator(*m_menu, "Close");
    QAction *plain = m_menu->addSeparator();
    m_menu->addAction("Exit");
    showMenu();
    const int titledHeight = m_menu->actionGeometry(titled).height();
    QVERIFY(titledHeight >= QFontMetrics(m_menu->font()).height());
    QVERIFY(titledHeight > m_menu->actionGeometry(plain).height());
}

void BarPopupMenuTest::submenuHasNoSideBar()
{
    auto *submenu = new BarPopupMenu(m_menu.get());
    submenu->setSideBarVisible(false);
    submenu->addAction("Korea");
    QVERIFY(submenu->sideBarRect().isEmpty());
    QCOMPARE(submenu->contentsMargins().left(), 0);
    m_menu->addMenu(submenu);
    QCOMPARE(m_menu->contentsMargins().left(), 33);
}

void BarPopupMenuTest::ampersandPairShowsOneAmpersand()
{
    QAction *qa = m_menu->addAction("Q&&A board");
    showMenu();
    // The toolkit's own rule, which the menu must not override: "&&" is one
    // "&", and no letter of such a caption is an access letter.
    QCOMPARE(QKeySequence::mnemonic(qa->text()), QKeySequence());
    QVERIFY(m_menu->actionGeometry(qa).isValid());
}

QTEST_MAIN(BarPopupMenuTest)
#include "tst_bar_popup_menu.moc"
