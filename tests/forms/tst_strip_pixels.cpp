// What the strip leaves on screen, pixel by pixel, over a coloured desktop:
// the letters and their shadows exactly as drawn, and nothing else. Built
// once for each display scale, and run at the screen depths X servers offer.
#include "Backdrop.h"
#include "XSession.h"

#include "controls/ShadowLabel.h"
#include "controls/TrayIcon.h"
#include "forms/MainFormArt.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

const QColor desktop(10, 20, 200);
const QRgb white = qRgb(255, 255, 255);
const QRgb silver = qRgb(192, 192, 192);

using Settings = QList<std::pair<QString, QVariant>>;

// A colour as far as the screen holds it: at 16 bits a pixel, 5 bits of red,
// 6 of green and 5 of blue; deeper screens hold all 8 bits of a channel.
QRgb asTheScreenHoldsIt(QRgb colour)
{
    if (QGuiApplication::primaryScreen()->depth() != 16)
        return colour;
    return qRgb(qRed(colour) & 0xF8, qGreen(colour) & 0xFC, qBlue(colour) & 0xF8);
}

} // namespace

class StripPixelsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void onlyLettersAndShadowsShow_data();
    void onlyLettersAndShadowsShow();

private:
    // How many pixels of the strip on screen differ from its picture (white
    // there meaning the desktop), and the first few of them in `where`.
    int differences(QString &where) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<TMainForm> m_form;
};

void StripPixelsTest::initTestCase()
{
    // The depth the display was started with, not a default one.
    if (qEnvironmentVariableIsSet("KELVO_DEPTH"))
        QCOMPARE(QGuiApplication::primaryScreen()->depth(),
                 qEnvironmentVariableIntValue("KELVO_DEPTH"));
}

void StripPixelsTest::init()
{
    XSession::resetLocks();
    m_folder = std::make_unique<QTemporaryDir>();
    m_platform = chooseBackend()->createPlatform();
}

void StripPixelsTest::cleanup()
{
    m_form.reset();
    m_platform.reset();
    m_folder.reset();
    XSession::resetLocks();
}

void StripPixelsTest::onlyLettersAndShadowsShow_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("capsOn");
    const QStringList english{"Caps Lock", "Num Lock", "Scroll Lock"};
    QTest::addRow("built-in size") << Settings{} << english << true;
    QTest::addRow("8 points") << Settings{{"FontSize", 8}} << english << true;
    QTest::addRow("14 points") << Settings{{"FontSize", 14}} << english << true;
    QTest::addRow("16 points") << Settings{{"FontSize", 16}} << english << true;
    QTest::addRow("30 points, accelerator, Caps off")
        << Settings{{"FontSize", 30}} << QStringList{"&Caps Lock", "Num Lock", "Scroll Lock"}
        << false;
    QTest::addRow("white on-colour leaves the shadow")
        << Settings{{"FontSize", 14}, {"CapsOnColor", 16777215}} << english << true;
    // Only the picture's white is cut away, not what a 16-bit screen rounds to white.
    QTest::addRow("near-white on-colour stays")
        << Settings{{"FontSize", 14}, {"CapsOnColor", 16711422}} << english << true;
    QTest::addRow("Hangul") << Settings{{"FontSize", 12}}
                            << QStringList{QString::fromUtf8("캡스 락"), QString::fromUtf8("넘 락"),
                                           QString::fromUtf8("스크롤 락")}
                            << true;
    QTest::addRow("nothing shown")
        << Settings{{"isCapsLed", false}, {"isNumLed", false}, {"isScrollLed", false}} << english
        << true;
}

void StripPixelsTest::onlyLettersAndShadowsShow()
{
    QFETCH(Settings, settings);
    QFETCH(QStringList, captions);
    QFETCH(bool, capsOn);
    Backdrop below(desktop);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));

    m_form = std::make_unique<TMainForm>(*m_platform, m_folder->path());
    // From the screen's left edge, so that a wide strip starts on screen.
    m_form->storage().setValue("AlignType", 1);
    for (const auto &[name, value] : settings)
        m_form->storage().setValue(name, value);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The labels come once the splash is on screen.
    const char *labels[] = {"RxLabel1", "RxLabel2", "RxLabel3"};
    QTRY_VERIFY(m_form->findChild<ShadowLabel *>(labels[0]));
    for (int i = 0; i < 3; ++i)
        m_form->findChild<ShadowLabel *>(labels[i])->setCaption(captions[i]);
    m_form->Timer1Timer();
    if (capsOn)
        XSession::xdotool({"key", "Caps_Lock"});
    auto *capsIcon = m_form->findChild<TrayIcon *>("JvTrayIcon1");
    QTRY_COMPARE(capsIcon->tag(), capsOn ? 0 : 1);

    QString where;
    QTRY_VERIFY2_WITH_TIMEOUT(differences(where) == 0, qPrintable(where), 3000);

    const QRect strip = XSession::geometry(m_form->winId());
    const bool anyLabel = std::any_of(std::begin(labels), std::end(labels), [&](const char *name) {
        return m_form->findChild<ShadowLabel *>(name)->isVisible();
    });
    if (!anyLabel) {
        // Not a pixel to see, nothing to catch a click.
        XSession::xdotool({"mousemove", QString::number(strip.center().x()),
                           QString::number(strip.center().y()), "click", "1"});
        QTRY_COMPARE(below.presses, 1);
    }
}

int StripPixelsTest::differences(QString &where) const
{
    QTemporaryDir shots;
    const QString file = shots.filePath("screen.png");
    XSession::run("import", {"-window", "root", file});
    const QImage screen = QImage(file).convertToFormat(QImage::Format_RGB32);
    const QImage picture = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The part of the picture that is on screen: a scaled window may be a
    // pixel smaller than its picture, and a large strip may reach past the
    // screen's edge.
    const QRect strip = XSession::geometry(m_form->winId());
    const QRect shown = strip.intersected(QRect(strip.topLeft(), picture.size()))
                            .intersected(screen.rect());
    if (std::abs(picture.width() - strip.width()) > 1 ||
        std::abs(picture.height() - strip.height()) > 1) {
        where = QString("picture %1x%2, strip on screen %3x%4")
                    .arg(picture.width()).arg(picture.height())
                    .arg(strip.width()).arg(strip.height());
        return 1;
    }

    // Only the labels' own colours may be drawn: a blended pixel would be
    // neither a letter nor the white the colour key cuts away.
    std::set<QRgb> drawn{white, silver};
    for (const char *name : {"RxLabel1", "RxLabel2", "RxLabel3"})
        drawn.insert(m_form->findChild<ShadowLabel *>(name)->fontColor().rgb());

    int count = 0;
    where.clear();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QRgb painted = picture.pixel(x - strip.x(), y - strip.y());
            const QRgb expected = painted == white ? desktop.rgb() : painted;
            const QRgb seen = screen.pixel(x, y);
            if (asTheScreenHoldsIt(seen) == asTheScreenHoldsIt(expected) && drawn.count(painted))
                continue;
            if (++count <= 5)
                where += QString(" (%1,%2) drawn %3 seen %4")
                             .arg(x).arg(y)
                             .arg(QColor(painted).name(), QColor(seen).name());
        }
    }
    if (count)
        where = QString("%1 pixels differ:").arg(count) + where;
    return count;
}

int main(int argc, char **argv)
{
#ifdef KELVO_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", KELVO_SCALE_FACTOR);
#endif
    QApplication app(argc, argv);
    QApplication::setWindowIcon(MainFormArt::programIcon());
    StripPixelsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_strip_pixels.moc"
