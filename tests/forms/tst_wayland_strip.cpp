// The strip on a compositor with a layer shell (a headless sway or KWin
// session with XWayland, tools/wayland/sway-session.sh and kwin-session.sh):
// a layer surface of its own on the top layer, its see-through pixels
// showing the windows below and passing every click to them, native
// (weston-eventdemo) or X (a backdrop of the test's own), at each of the
// nine places. Screenshots by grim, or by KWin's own interface.
#include "Backdrop.h"
#include "XSession.h"

#include "controls/ShadowLabel.h"
#include "forms/MainFormArt.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QRgb white = qRgb(255, 255, 255);

bool onKwin()
{
    return qEnvironmentVariableIsSet("KELVO_KWIN_PID");
}

QImage screenshot()
{
    QTemporaryDir shots;
    const QString file = shots.filePath("screen.png");
    bool ok = false;
    XSession::run(onKwin() ? QString(KELVO_KWIN_SCREENSHOT) : QString("grim"), {file}, &ok);
    return ok ? QImage(file).convertToFormat(QImage::Format_RGB32) : QImage();
}

// The views sway manages, by their app_id (native) or X class.
QJsonArray views(const QJsonObject &node)
{
    QJsonArray found;
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node[children].toArray()) {
            const QJsonObject object = child.toObject();
            if (object["type"].toString() == "con" && object["pid"].toInt() > 0)
                found.append(object);
            for (const QJsonValue &view : views(object))
                found.append(view);
        }
    }
    return found;
}

QRect rectOf(const QJsonObject &node)
{
    const QJsonObject rect = node["rect"].toObject();
    return QRect(rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(),
                 rect["height"].toInt());
}

// Where sway shows the view of process `pid`; empty while it shows none.
QRect viewOf(qint64 pid)
{
    const QJsonObject tree =
        QJsonDocument::fromJson(XSession::run("swaymsg", {"-r", "-t", "get_tree"}).toUtf8()).object();
    for (const QJsonValue &view : views(tree)) {
        if (view.toObject()["pid"].toInteger() == pid)
            return rectOf(view.toObject());
    }
    return {};
}

// A desktop file that grants `program` what `line` names, in KWin's eyes.
bool grant(const QString &name, const QString &program, const QString &line)
{
    QFile entry(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/kelvo-test-" + name +
                ".desktop");
    return entry.open(QIODevice::WriteOnly) &&
           entry.write(QString("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n%3\n")
                           .arg(name, program, line)
                           .toUtf8()) > 0;
}

bool swayLogged(const QByteArray &text)
{
    QFile log(qEnvironmentVariable("KELVO_SWAY_LOG"));
    return log.open(QIODevice::ReadOnly) && log.readAll().contains(text);
}

// The expected top-left corner of strip position `alignType` on a screen
// with no panel, all in the compositor's pixels (the toolkit's device
// pixels, `ratio` to a toolkit pixel): the places' table, each term halved
// on its own.
QPoint expectedCorner(int alignType, QSize screen, QSize strip, int ratio)
{
    const int lefts[] = {40 * ratio, screen.width() / 2 - strip.width() / 2,
                         screen.width() - strip.width() - 60 * ratio};
    const int tops[] = {10 * ratio, screen.height() / 2 - strip.height() / 2,
                        screen.height() - strip.height() - 10 * ratio};
    return QPoint(lefts[(alignType - 1) % 3], tops[(alignType - 1) / 3]);
}

} // namespace

class WaylandStripTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void isALayerSurface();
    void placesAndPixels_data();
    void placesAndPixels();
    void redrawnWhenThePictureChanges();
    void panelsKeepTheirSpace_data();
    void panelsKeepTheirSpace();
    void clicksPassThrough_data();
    void clicksPassThrough();

private:
    void showStrip(int alignType);
    // The strip's picture and its size, in device pixels.
    QImage picture() const;
    QPoint cornerFor(int alignType, QSize screen) const;
    // How many pixels of the screen differ from the windows below with the
    // strip's picture over them at `corner`; the first few in `where`.
    // With `lettersOnly`, only the strip's letters and shadows count.
    int differences(QPoint corner, QString &where, bool lettersOnly = false) const;
    // Sends the virtual pointer one command; true once sway has handled it.
    bool pointer(const QString &command);

    QTemporaryDir m_folder;
    int m_fontSize = 14;
    QSize m_screen;
    QProcess m_native;
    QProcess m_pointer;
    std::unique_ptr<Backdrop> m_x;
    QRect m_nativeView;
    QRect m_xView;
    QImage m_below;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<TMainForm> m_form;
};

void WaylandStripTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK") || onKwin(),
             "run in tools/wayland/sway-session.sh or kwin-session.sh");
    if (onKwin()) {
        // KWin's screenshots and fake input are for the programs its desktop
        // files grant them.
        QVERIFY(grant("screenshot", KELVO_KWIN_SCREENSHOT,
                      "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2"));
        QVERIFY(grant("pointer", KELVO_WL_POINTER, "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input"));
        // The program itself, as its installed menu entry grants it: an
        // ungranted copy says so in a box of its own over the screen.
        QVERIFY(grant("program", QCoreApplication::applicationFilePath(),
                      "X-KDE-Wayland-Interfaces=org_kde_kwin_keystate,org_kde_kwin_fake_input"));
    }
    // Its log line by line, not when a pipe's buffer is full.
    m_native.start("stdbuf", {"-oL", "weston-eventdemo", "--log-button"});
    QVERIFY(m_native.waitForStarted());
    // On sway the native window at the left, the X window at the right:
    // sway tiles them side by side, in the order they come.
    if (!onKwin())
        QTRY_VERIFY_WITH_TIMEOUT(!viewOf(m_native.processId()).isEmpty(), XSession::windowManagerTimeoutMs);
    m_x = std::make_unique<Backdrop>(QColor(200, 120, 20));
    m_x->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_x.get()));
    if (!onKwin()) {
        QTRY_VERIFY_WITH_TIMEOUT(viewOf(QCoreApplication::applicationPid()).width() > 0 &&
                                     viewOf(m_native.processId()).right() <
                                         viewOf(QCoreApplication::applicationPid()).left(),
                                 XSession::windowManagerTimeoutMs);
        m_nativeView = viewOf(m_native.processId());
        m_xView = viewOf(QCoreApplication::applicationPid());
    }

    QTRY_VERIFY_WITH_TIMEOUT(!(m_below = screenshot()).isNull(), XSession::windowManagerTimeoutMs);
    m_screen = m_below.size();
    m_pointer.start(KELVO_WL_POINTER, {});
    QVERIFY(m_pointer.waitForStarted());
    QVERIFY(pointer(QString("size %1 %2").arg(m_screen.width()).arg(m_screen.height())));
    // Out of the way of every place.
    QVERIFY(pointer(QString("move %1 %2").arg(m_screen.width() / 4).arg(m_screen.height() * 3 / 4)));
    // Let everything drawn settle.
    QTest::qWait(1000);
    m_below = screenshot();

    m_platform = chooseBackend()->createPlatform();
    m_form = std::make_unique<TMainForm>(*m_platform, m_folder.path());
    // As wide at every scale: the places over each window stay over it.
    m_fontSize = qRound(14 / m_form->devicePixelRatioF());
    m_form->storage().setValue("FontSize", m_fontSize);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The splash stands on XWayland until the strip takes over.
    QTRY_VERIFY(screenshot() != m_below);
    m_form->Timer1Timer();
}

void WaylandStripTest::cleanupTestCase()
{
    m_form.reset();
    m_platform.reset();
    m_x.reset();
    for (QProcess *process : {&m_pointer, &m_native}) {
        process->terminate();
        process->waitForFinished();
    }
}

void WaylandStripTest::isALayerSurface()
{
    // sway logs each layer surface it is given (layer 2 is the top one); the
    // strip's X window is not mapped (its pixels, checked below, are the
    // layer surface's).
    if (!onKwin())
        QTRY_VERIFY(swayLogged("new layer surface: namespace kelvo-led layer 2 "));
    QTRY_VERIFY(!m_form->isVisible());
}

void WaylandStripTest::placesAndPixels_data()
{
    QTest::addColumn<int>("alignType");
    QTest::addColumn<int>("widthParity");
    const char *places[] = {"1 top left",      "2 top centre", "3 top right",
                            "4 middle left",   "5 centre",     "6 middle right",
                            "7 bottom left",   "8 bottom centre", "9 bottom right"};
    // Centring an odd size is where compositors part: both parities.
    for (int parity : {0, 1}) {
        for (int i = 0; i < 9; ++i)
            QTest::addRow("%s, %s width", places[i], parity ? "odd" : "even") << i + 1 << parity;
    }
}

void WaylandStripTest::placesAndPixels()
{
    QFETCH(int, alignType);
    QFETCH(int, widthParity);
    // The last caption grows a character at a time until the width has the
    // parity asked for; the strip is 23 pixels high, odd, in this font at
    // one device pixel to a pixel.
    auto *scroll = m_form->findChild<ShadowLabel *>("RxLabel3");
    QString caption = "Scroll Lock";
    scroll->setCaption(caption);
    showStrip(alignType);
    if (widthParity && m_form->devicePixelRatioF() != 1.0)
        QSKIP("every size is even at twice the pixels");
    for (int grown = 0; picture().width() % 2 != widthParity && grown < 10; ++grown) {
        scroll->setCaption(caption += QStringLiteral("il.jW").at(grown % 5));
        showStrip(alignType);
    }
    QCOMPARE(picture().width() % 2, widthParity);
    if (m_form->devicePixelRatioF() == 1.0)
        QCOMPARE(picture().height() % 2, 1);
    const QPoint expected = cornerFor(alignType, m_screen);
    QString where;
    QTRY_VERIFY2_WITH_TIMEOUT(differences(expected, where) == 0, qPrintable(where), 5000);
    // To look at, in the test's working folder.
    screenshot().save(QString("wayland-strip-%1-x%2-%3-%4.png")
                          .arg(onKwin() ? "kwin" : "sway")
                          .arg(m_form->devicePixelRatioF())
                          .arg(alignType)
                          .arg(widthParity));
    scroll->setCaption("Scroll Lock");
}

void WaylandStripTest::redrawnWhenThePictureChanges()
{
    showStrip(4);
    // As the monitor colours a key's letters, and as new settings resize it.
    m_form->findChild<ShadowLabel *>("RxLabel2")->setFontColor(QColor(0, 160, 0));
    QString where;
    QTRY_VERIFY2_WITH_TIMEOUT(differences(cornerFor(4, m_screen), where) == 0,
                              qPrintable(where), 5000);
    m_form->storage().setValue("FontSize", m_fontSize + 6);
    m_form->ApplySettings();
    QTRY_VERIFY2_WITH_TIMEOUT(differences(cornerFor(4, m_screen), where) == 0,
                              qPrintable(where), 5000);
    m_form->storage().setValue("FontSize", m_fontSize);
}

void WaylandStripTest::panelsKeepTheirSpace_data()
{
    QTest::addColumn<int>("alignType");
    QTest::addRow("1 top left") << 1;
    QTest::addRow("5 centre") << 5;
    QTest::addRow("9 bottom right") << 9;
}

void WaylandStripTest::panelsKeepTheirSpace()
{
    QFETCH(int, alignType);
    constexpr int panelHeight = 30;
    showStrip(alignType);
    QString where;
    QTRY_VERIFY2_WITH_TIMEOUT(differences(cornerFor(alignType, m_screen), where, true) == 0,
                              qPrintable(where), 5000);
    // A panel that comes later moves the strip into what it leaves free,
    // with no new settings; when it goes, the strip goes back.
    QProcess panel;
    panel.start(KELVO_WL_PANEL, {QString::number(panelHeight)});
    QVERIFY(panel.waitForReadyRead(XSession::windowManagerTimeoutMs));
    QCOMPARE(panel.readLine().trimmed(), QByteArray("ready"));
    const QPoint belowPanel =
        cornerFor(alignType, m_screen - QSize(0, panelHeight)) + QPoint(0, panelHeight);
    QTRY_VERIFY2_WITH_TIMEOUT(differences(belowPanel, where, true) == 0, qPrintable(where), 5000);
    panel.terminate();
    QVERIFY(panel.waitForFinished());
    QTRY_VERIFY2_WITH_TIMEOUT(differences(cornerFor(alignType, m_screen), where, true) == 0,
                              qPrintable(where), 5000);
}

void WaylandStripTest::clicksPassThrough_data()
{
    QTest::addColumn<bool>("onLetter");
    QTest::addColumn<bool>("native");
    QTest::addRow("see-through pixel over a native window") << false << true;
    QTest::addRow("letter over a native window") << true << true;
    QTest::addRow("see-through pixel over an X window") << false << false;
    QTest::addRow("letter over an X window") << true << false;
}

void WaylandStripTest::clicksPassThrough()
{
    QFETCH(bool, onLetter);
    QFETCH(bool, native);
    // sway tiles the native window at the left, the X one at the right; KWin
    // centres the native window over the X one, which fills the screen.
    const int alignType = onKwin() ? (native ? 5 : 4) : (native ? 4 : 6);
    // Out of the strip's way (a software cursor shows in screenshots), and
    // late enough that the toolkit takes no click for a double click.
    QVERIFY(pointer(QString("move %1 %2").arg(m_screen.width() / 4).arg(m_screen.height() * 3 / 4)));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    showStrip(alignType);
    const QImage picture = this->picture();
    const QPoint corner = cornerFor(alignType, m_screen);
    // A click moves the focus, which the windows below show (titles,
    // shadows): only the letters are compared here.
    QString where;
    QTRY_VERIFY2_WITH_TIMEOUT(differences(corner, where, true) == 0, qPrintable(where), 5000);
    // A pixel of the kind asked for, in the picture's middle row, over the
    // window asked for (on KWin the native one lies over the X one, centred).
    const QRect below = native ? m_nativeView : m_xView;
    QPoint target(-1, -1);
    for (int x = 0; x < picture.width() && target.x() < 0; ++x) {
        const QPoint onScreen = corner + QPoint(x, picture.height() / 2);
        const bool letter = picture.pixel(x, picture.height() / 2) != white;
        if (letter == onLetter && (onKwin() || below.contains(onScreen)))
            target = onScreen;
    }
    QVERIFY(target.x() >= 0);

    m_native.readAllStandardOutput();
    const int xBefore = m_x->presses;
    // XWayland loses a click that comes too soon after the pointer enters:
    // it comes a pixel before and settles first.
    QVERIFY(pointer(QString("move %1 %2").arg(target.x() - 1).arg(target.y())));
    QTest::qWait(300);
    QVERIFY(pointer(QString("move %1 %2").arg(target.x()).arg(target.y())));
    QTest::qWait(300);
    QVERIFY(pointer("click"));
    if (native) {
        QByteArray logged;
        QTRY_VERIFY((logged += m_native.readAllStandardOutput()).contains("state: pressed"));
        if (!onKwin()) {
            QVERIFY2(logged.contains(QString("x: %1, y: %2").arg(target.x() - m_nativeView.x())
                                         .arg(target.y() - m_nativeView.y()).toUtf8()),
                     logged.constData());
        }
        QCOMPARE(m_x->presses, xBefore);
    } else {
        QTRY_COMPARE(m_x->presses, xBefore + 1);
        QVERIFY(!m_native.readAllStandardOutput().contains("state: pressed"));
    }
}

QImage WaylandStripTest::picture() const
{
    return m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint WaylandStripTest::cornerFor(int alignType, QSize screen) const
{
    return expectedCorner(alignType, screen, picture().size(), qRound(m_form->devicePixelRatioF()));
}

void WaylandStripTest::showStrip(int alignType)
{
    m_form->storage().setValue("AlignType", alignType);
    m_form->ApplySettings();
}

int WaylandStripTest::differences(QPoint corner, QString &where, bool lettersOnly) const
{
    const QImage screen = screenshot();
    const QImage picture = this->picture();
    if (screen.size() != m_below.size()) {
        where = "no screenshot";
        return 1;
    }
    const QRect strip(corner, picture.size());
    int count = 0;
    int letters = 0;
    where.clear();
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            QRgb expected = m_below.pixel(x, y);
            const bool onStrip = strip.contains(x, y);
            const QRgb painted = onStrip ? picture.pixel(x - corner.x(), y - corner.y()) : white;
            if (painted != white) {
                expected = painted;
                ++letters;
            } else if (lettersOnly) {
                continue;
            }
            const QRgb seen = screen.pixel(x, y);
            if (seen == expected)
                continue;
            if (++count <= 5)
                where += QString(" (%1,%2) expected %3 seen %4")
                             .arg(x).arg(y).arg(QColor(expected).name(), QColor(seen).name());
        }
    }
    if (letters == 0) {
        where = "the picture has no letters";
        return 1;
    }
    if (count)
        where = QString("%1 pixels differ, strip at %2,%3:").arg(count).arg(corner.x()).arg(corner.y()) +
                where;
    return count;
}

bool WaylandStripTest::pointer(const QString &command)
{
    m_pointer.write((command + "\n").toUtf8());
    while (!m_pointer.canReadLine()) {
        if (!m_pointer.waitForReadyRead(5000))
            break;
    }
    if (m_pointer.readLine().trimmed() == "ok")
        return true;
    qWarning() << "virtual pointer:" << command << m_pointer.readAllStandardError();
    return false;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(MainFormArt::programIcon());
    WaylandStripTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland_strip.moc"
