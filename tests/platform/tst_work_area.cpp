// The work area of one monitor from the panels' struts and the window
// manager's own work area, as the X11 backend computes it.
#include "platform/x11/WorkArea.h"

#include <QtTest>

// Feeds workArea hand-made struts on a root of two monitors side by side and compares the
// rectangle it returns; no display is needed. The data method fills a table, and the test body of
// the same name runs once per row, fetching the columns by name. A second test first builds its
// strut with strutAlongWholeEdges, then checks it on both monitors. These declarations let the
// table carry the standard library types as column values.
Q_DECLARE_METATYPE(std::vector<Strut>)
Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {

const QSize root(2048, 768);
const QRect leftMonitor(0, 0, 1024, 768);
const QRect rightMonitor(1024, 0, 1024, 768);

// The first four numbers are the widths at left, right, top and bottom; then each edge has its
// first and last pixel, in the same order. The last pixel is included: 1024 to 2047 covers the
// right monitor's full width.
Strut top(std::uint32_t height, std::uint32_t fromX, std::uint32_t toX)
{
    return {0, 0, height, 0, 0, 0, 0, 0, fromX, toX, 0, 0};
}

Strut bottom(std::uint32_t height, std::uint32_t fromX, std::uint32_t toX)
{
    return {0, 0, 0, height, 0, 0, 0, 0, 0, 0, fromX, toX};
}

} // namespace

class WorkAreaTest : public QObject {
    Q_OBJECT
private slots:
    void cutsWhatReachesTheMonitor_data();
    void cutsWhatReachesTheMonitor();
    void wholeEdgeStrut();
};

void WorkAreaTest::cutsWhatReachesTheMonitor_data()
{
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<std::vector<Strut>>("struts");
    QTest::addColumn<std::optional<QRect>>("desktop");
    QTest::addColumn<QRect>("expected");
    // Typed to match the column; a bare std::nullopt streamed into a row would have another type.
    const std::optional<QRect> none;

    QTest::addRow("no panel: the whole monitor") << leftMonitor << std::vector<Strut>{} << none
                                                 << leftMonitor;
    QTest::addRow("no panel, full desktop work area")
        << rightMonitor << std::vector<Strut>{} << std::optional<QRect>(QRect(0, 0, 2048, 768))
        << rightMonitor;
    QTest::addRow("top panel on this monitor")
        << rightMonitor << std::vector<Strut>{top(30, 1024, 2047)} << none
        << QRect(1024, 30, 1024, 738);
    QTest::addRow("top panel on the other monitor only")
        << rightMonitor << std::vector<Strut>{top(30, 0, 1023)} << none << rightMonitor;
    QTest::addRow("top and bottom panels")
        << leftMonitor << std::vector<Strut>{top(24, 0, 1023), bottom(40, 0, 2047)} << none
        << QRect(0, 24, 1024, 704);
    // Widths count from the root's edges, not the monitor's: 1088 in from the right of 2048
    // reaches x = 960, which takes 64 pixels off the left monitor and leaves 1024 - 48 - 64 = 912.
    QTest::addRow("left and right docks")
        << leftMonitor
        << std::vector<Strut>{{48, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0},
                              {0, 1024 + 64, 0, 0, 0, 0, 0, 767, 0, 0, 0, 0}}
        << none << QRect(48, 0, 1024 - 48 - 64, 768);
    QTest::addRow("window manager's own panel, no strut")
        << leftMonitor << std::vector<Strut>{} << std::optional<QRect>(QRect(0, 25, 2048, 743))
        << QRect(0, 25, 1024, 743);
    QTest::addRow("desktop work area elsewhere is ignored")
        << leftMonitor << std::vector<Strut>{} << std::optional<QRect>(QRect(1024, 0, 1024, 768))
        << leftMonitor;
    QTest::addRow("a strut over the whole monitor leaves it whole")
        << leftMonitor << std::vector<Strut>{top(768, 0, 2047)} << none << leftMonitor;
    // Converted to a signed 32-bit number this width would be -1, so a careless conversion could
    // enlarge the area.
    QTest::addRow("absurd widths are noise, not overflow")
        << leftMonitor << std::vector<Strut>{top(0xffffffffu, 0, 0xffffffffu)} << none
        << leftMonitor;
}

void WorkAreaTest::cutsWhatReachesTheMonitor()
{
    QFETCH(QRect, monitor);
    QFETCH(std::vector<Strut>, struts);
    QFETCH(std::optional<QRect>, desktop);
    QFETCH(QRect, expected);
    QCOMPARE(workArea(monitor, root, struts, desktop), expected);
}

void WorkAreaTest::wholeEdgeStrut()
{
    // The older property spans its whole edge, so it reaches both monitors.
    const Strut strut = strutAlongWholeEdges({0, 0, 0, 32}, root);
    // The 32 pixels come off the bottom of each monitor: 768 - 32 = 736.
    QCOMPARE(workArea(leftMonitor, root, {strut}, std::nullopt), QRect(0, 0, 1024, 736));
    QCOMPARE(workArea(rightMonitor, root, {strut}, std::nullopt), QRect(1024, 0, 1024, 736));
}

QTEST_GUILESS_MAIN(WorkAreaTest)
#include "tst_work_area.moc"
