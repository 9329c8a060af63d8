// The strip where the compositor offers no layer shell (a headless mutter
// session with XWayland, tools/wayland/mutter-session.sh), and the same on
// plain X11 to compare: the strip stays its X window with its X Shape, and
// in the Wayland session its see-through pixels are also fully transparent
// in the pixels a compositor draws it from, so that one that drew the
// window whole would show nothing there. Plain mutter has no screenshot
// interface: the pixels are read as another X client reads them.
#include "XSession.h"

#include "controls/ShadowLabel.h"
#include "forms/MainFormArt.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QRgb white = qRgb(255, 255, 255);

bool inWaylandSession()
{
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

class XWaylandStripTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void staysAShapedXWindow();
    void seeThroughPixels_data();
    void seeThroughPixels();

private:
    // How many of the strip window's pixels differ from what they should be
    // (the strip's picture, its white transparent in a Wayland session and
    // opaque on X11); the first few in `where`.
    int differences(QString &where) const;

    QTemporaryDir m_folder;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<TMainForm> m_form;
};

void XWaylandStripTest::initTestCase()
{
    if (inWaylandSession())
        QVERIFY2(qEnvironmentVariableIsSet("KELVO_MUTTER_LOG"), "run in tools/wayland/mutter-session.sh");
    m_platform = chooseBackend()->createPlatform();
    m_form = std::make_unique<TMainForm>(*m_platform, m_folder.path());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->Timer1Timer();
}

void XWaylandStripTest::cleanupTestCase()
{
    m_form.reset();
    m_platform.reset();
}

void XWaylandStripTest::staysAShapedXWindow()
{
    QTRY_VERIFY(m_form->findChild<ShadowLabel *>("RxLabel1")->isVisible());
    QVERIFY(m_form->isVisible());
    QVERIFY(XSession::viewable(m_form->winId()));
    QVERIFY(XSession::overrideRedirect(m_form->winId()));
    // The shape stays beside the transparent pixels: it leaves the letters.
    QTRY_VERIFY(!XSession::shapeExtents(m_form->winId()).value_or(QRect()).isEmpty());
}

void XWaylandStripTest::seeThroughPixels_data()
{
    QTest::addColumn<QColor>("numColour");
    QTest::addColumn<int>("fontSize");
    QTest::addRow("as it starts") << QColor() << 0;
    // As the monitor colours a key's letters, and as new settings resize it.
    QTest::addRow("a key coloured") << QColor(0, 160, 0) << 0;
    QTest::addRow("a larger font") << QColor(0, 160, 0) << 20;
}

void XWaylandStripTest::seeThroughPixels()
{
    QFETCH(QColor, numColour);
    QFETCH(int, fontSize);
    if (numColour.isValid())
        m_form->findChild<ShadowLabel *>("RxLabel2")->setFontColor(numColour);
    if (fontSize) {
        m_form->storage().setValue("FontSize", fontSize);
        m_form->ApplySettings();
    }
    QString where;
    QTRY_VERIFY2_WITH_TIMEOUT(differences(where) == 0, qPrintable(where), 5000);

    // To look at, in the test's working folder: the window's pixels over a
    // blue ground, so that what is transparent shows blue.
    const QImage pixels = XSession::windowPixels(m_form->winId());
    QImage look(pixels.size() * 4, QImage::Format_RGB32);
    look.fill(QColor(48, 80, 160));
    QPainter(&look).drawImage(look.rect(), pixels);
    look.save(QString("xwayland-strip-%1-%2.png")
                  .arg(inWaylandSession() ? "mutter" : "x11")
                  .arg(QTest::currentDataTag())
                  .replace(' ', '-'));
}

int XWaylandStripTest::differences(QString &where) const
{
    const QImage picture = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage pixels = XSession::windowPixels(m_form->winId());
    where.clear();
    if (pixels.size() != picture.size()) {
        where = QString("window %1x%2, picture %3x%4")
                    .arg(pixels.width()).arg(pixels.height())
                    .arg(picture.width()).arg(picture.height());
        return -1;
    }
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb shown = picture.pixel(x, y);
            const QRgb actual = pixels.pixel(x, y);
            // On X11 the see-through pixels are whatever was drawn last,
            // opaque: the X server's shape alone cuts them.
            const bool right = shown != white ? actual == shown
                               : inWaylandSession() ? actual == 0u
                                                    : qAlpha(actual) == 255;
            if (right)
                continue;
            if (++count <= 5)
                where += QString(" (%1,%2) %3 for %4").arg(x).arg(y)
                             .arg(actual, 8, 16, QLatin1Char('0'))
                             .arg(shown, 8, 16, QLatin1Char('0'));
        }
    }
    if (count)
        where.prepend(QString("%1 pixels differ:").arg(count));
    return count;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(MainFormArt::programIcon());
    XWaylandStripTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xwayland_strip.moc"
