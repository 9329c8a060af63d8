// The link label and link picture driven by real mouse events: the colour
// and picture read back from the screen, the addresses a stand-in browser is
// given, the enter and leave reports, the hand cursor and the error for a
// link on no window.
#include "BrowserStandIn.h"
#include "MessageBoxCloser.h"
#include "XSession.h"

#include "controls/SSpeedLabel.h"
#include "controls/SURLImage.h"
#include "controls/SURLLabel.h"
#include "forms/ErrorBox.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <map>

namespace {

const QColor navy(0, 0, 128);
const QColor green(0, 160, 0);
const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);
// The two addresses differ, so the one the browser is given tells which link was opened.
const QString siteAddress = QStringLiteral("http://www.kelvo-led.example/");
const QString donateAddress = QStringLiteral("http://www.kelvo-led.example/helper.php?go=donate");

// The side of 40 equals the geometry the picture controls get in initTestCase.
QPixmap square(const QColor &colour)
{
    QPixmap picture(40, 40);
    picture.fill(colour);
    return picture;
}

// The colour most pixels of the widget show on the screen, the window's
// white left out.
QColor shownColour(const QWidget *widget)
{
    // The pixels come from the screen and not from the widget, so anything lying over the widget
    // would be counted too.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const QImage shot = widget->screen()
                            ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
                            .toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // qRgb() gives alpha 255; forcing the same alpha here makes the comparison with white
            // and the keys of the map depend on the colour alone.
            const QRgb pixel = shot.pixel(x, y) | 0xff000000;
            if (pixel != qRgb(255, 255, 255))
                ++counts[pixel];
        }
    }
    QRgb most = qRgb(255, 255, 255);
    int mostCount = 0;
    for (const auto &[pixel, count] : counts) {
        // Only a strictly greater count wins, so on a tie the lower QRgb value stays: blue,
        // 0xff0000ff, comes before red, 0xffff0000. A widget that shows nothing but white leaves
        // the map empty and gives white.
        if (count > mostCount) {
            most = pixel;
            mostCount = count;
        }
    }
    return QColor(most);
}

// Arguments for xdotool in screen coordinates: QPoint(139, 219) becomes mousemove 139 219.
QStringList at(QPoint p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// The centre in screen coordinates, rounded down. For m_image, 40 by 40 at (20, 100) in a window
// at (100, 100), the local centre is (19, 19) and the result (139, 219).
QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// When this returns, the window need not have handled the event yet; callers have to poll or use
// moveAndWitness before they rely on its effect.
void mouse(const QStringList &arguments)
{
    XSession::xdotool(arguments);
}

// Sees the window's mouse move to one point.
class MotionWitness : public QObject {
public:
    // The point is in screen coordinates, as at() and centreOf() use them.
    explicit MotionWitness(QPoint to) : m_to(to) {}
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The position is rounded to whole pixels before the comparison, and moves to other points
        // on the way are ignored.
        if (event->type() == QEvent::MouseMove &&
            static_cast<QMouseEvent *>(event)->globalPosition().toPoint() == m_to)
            seen = true;
        // The event is only observed: returning true would keep it from the window, and the
        // controls would never see the move.
        return false;
    }

private:
    QPoint m_to;
};

} // namespace

// The cases share one window and its controls, so each must leave the mouse buttons up and the
// colours, pictures and addresses as initTestCase set them; init only moves the mouse away.
class LinkControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void linkFollowsTheMouse_data();
    void linkFollowsTheMouse();
    void downPictureAloneComesBackToNormal();
    void disabledControls();
    void doubleClickOpensOnce();
    void handCursorOnlyWithAnAddress();
    void linkOnNoWindowReportsAndOpensNothing();
    void keysOpenTheFocusedLink_data();
    void keysOpenTheFocusedLink();

private:
    // Where the mouse rests between cases: on the window, on no control.
    QPoint restingPoint() const { return m_window->mapToGlobal(QPoint(300, 5)); }
    void moveAndWitness(QPoint to);

    BrowserStandIn m_browser;
    // Declared before the window because the controls are built on its shell: members are
    // destroyed in reverse order, so the window and its child controls go first.
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<QWidget> m_window;
    // These five are children of m_window, which deletes them; the pointers own nothing.
    TSURLLabel *m_label = nullptr;
    TSURLImage *m_image = nullptr;
    TSSpeedImage *m_downOnly = nullptr;
    TSSpeedImage *m_disabledImage = nullptr;
    TSSpeedLabel *m_disabledLabel = nullptr;
};

void LinkControlsTest::initTestCase()
{
    QVERIFY(m_browser.isValid());
    m_platform = chooseBackend()->createPlatform();
    // Without a frame the window's contents start exactly where the geometry says, which the wait
    // for (100, 100) at the end relies on.
    m_window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    m_window->setObjectName(QStringLiteral("Window"));
    QPalette white = m_window->palette();
    // White is the one colour shownColour leaves out, so this background never counts as a
    // control's colour.
    white.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(white);
    m_window->setAutoFillBackground(true);
    m_window->setGeometry(100, 100, 400, 200);

    m_label = new TSURLLabel(*m_platform->shell, m_window.get());
    m_label->setObjectName(QStringLiteral("SURLLabel1"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    // One colour per pixel, so that the text colour can be read back exactly.
    font.setStyleStrategy(QFont::NoAntialias);
    m_label->setFont(font);
    m_label->setText(QStringLiteral("WWWWW"));
    m_label->setGeometry(20, 20, 150, 40);
    m_label->setNormalColor(navy);
    m_label->setURL(siteAddress);

    // Makes a TSURLImage for all three pictures, also for the two held as TSSpeedImage. Only
    // m_image is then given an address.
    auto image = [this](const QString &name, int x) {
        auto *control = new TSURLImage(*m_platform->shell, m_window.get());
        control->setObjectName(name);
        control->setGeometry(x, 100, 40, 40);
        control->setPixmap(square(green));
        control->Loaded();
        control->setMouseEnterPicture(square(blue));
        control->setMouseDownPicture(square(red));
        return control;
    };
    m_image = image(QStringLiteral("SURLImage1"), 20);
    m_image->setURL(donateAddress);
    m_downOnly = image(QStringLiteral("SSpeedImage1"), 100);
    // A null picture takes the blue one away again, leaving this control with a normal and a
    // pressed picture only.
    m_downOnly->setMouseEnterPicture(QPixmap());
    m_disabledImage = image(QStringLiteral("SSpeedImage2"), 180);
    m_disabledImage->setEnabled(false);

    m_disabledLabel = new TSSpeedLabel(m_window.get());
    m_disabledLabel->setText(QStringLiteral("disabled"));
    m_disabledLabel->setGeometry(260, 100, 100, 40);
    m_disabledLabel->setEnabled(false);

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), XSession::windowManagerTimeoutMs));
    // Being exposed does not mean being in place: the window manager may still move the window,
    // and every mouse target is computed from its position.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->mapToGlobal(QPoint(0, 0)), QPoint(100, 100), XSession::windowManagerTimeoutMs);
}

// Moves the mouse to `to` and waits until the window has the move: by then
// it has had every event before it, and drawn anew it shows what they did.
void LinkControlsTest::moveAndWitness(QPoint to)
{
    MotionWitness witness(to);
    // Installed on the native window, where mouse events arrive before Qt hands them to the
    // widgets, and before the mouse moves, so that the move cannot be missed.
    m_window->windowHandle()->installEventFilter(&witness);
    mouse(at(to));
    QTRY_VERIFY_WITH_TIMEOUT(witness.seen, XSession::windowManagerTimeoutMs);
    m_window->windowHandle()->removeEventFilter(&witness);
    // repaint() draws at once instead of queueing an update, so callers can compare the colour
    // right after this without polling.
    m_window->repaint();
}

void LinkControlsTest::init()
{
    mouse(at(restingPoint()));
    // Waiting for both normal colours keeps a hover left over from the previous case out of the
    // next one.
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(m_label), navy, XSession::windowManagerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(m_image), green, XSession::windowManagerTimeoutMs);
}

void LinkControlsTest::linkFollowsTheMouse_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QColor>("normal");
    QTest::addColumn<QString>("address");
    QTest::addRow("label") << false << navy << siteAddress;
    QTest::addRow("picture") << true << green << donateAddress;
}

// Blue under the mouse, red while the left button is down on it, whether or
// not the mouse is still over it; the address opened by a click, and the
// right button changing nothing.
void LinkControlsTest::linkFollowsTheMouse()
{
    QFETCH(bool, picture);
    QFETCH(QColor, normal);
    QFETCH(QString, address);
    // The cast gives both branches a common type; the label then converts to the base class by
    // itself.
    ClickableLabel *link = picture ? static_cast<ClickableLabel *>(m_image) : m_label;
    // The string form looks the signal up in the object's own class at run time, so one line
    // serves both the label and the picture.
    QSignalSpy entered(link, SIGNAL(OnMouseEnter(QObject *)));
    QSignalSpy left(link, SIGNAL(OnMouseLeave(QObject *)));
    QSignalSpy clicked(link, &ClickableLabel::clicked);
    // With two addresses opened earlier, waitForOpened(3).mid(2) holds just the one this case
    // caused.
    const int openedBefore = int(m_browser.opened().size());
    const QPoint inside = centreOf(link);

    mouse(at(inside));
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(link), blue, XSession::windowManagerTimeoutMs);
    QCOMPARE(entered.size(), 1);
    QCOMPARE(entered.first().first().value<QObject *>(), link);

    // Pressed, dragged out and released outside: red while pressed, the
    // normal look after, no click.
    mouse({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(link), red, XSession::windowManagerTimeoutMs);
    moveAndWitness(restingPoint());
    // The link was red before the move as well, so polling would pass before the move had arrived;
    // the witnessed move makes a single comparison enough.
    QCOMPARE(shownColour(link), red);
    mouse({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(link), normal, XSession::windowManagerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(left.size(), 1, XSession::windowManagerTimeoutMs);

    // Pressed and released inside: one click, the address once, blue after.
    mouse(at(inside));
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(link), blue, XSession::windowManagerTimeoutMs);
    mouse({QStringLiteral("click"), QStringLiteral("1")});
    QCOMPARE(m_browser.waitForOpened(openedBefore + 1).mid(openedBefore), QStringList{address});
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(shownColour(link), blue);

    // The right button changes nothing and opens nothing.
    mouse({QStringLiteral("mousedown"), QStringLiteral("3")});
    // One pixel aside and later back gives the mouse a real move to witness, while it stays on the
    // link.
    moveAndWitness(inside + QPoint(1, 0));
    QCOMPARE(shownColour(link), blue);
    mouse({QStringLiteral("mouseup"), QStringLiteral("3")});
    moveAndWitness(inside);
    QCOMPARE(shownColour(link), blue);

    mouse(at(restingPoint()));
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(link), normal, XSession::windowManagerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(left.size(), 2, XSession::windowManagerTimeoutMs);
    // Two visits, the dragged one and the clicked one, give two enters and two leaves, but only
    // one click and one address; the right button adds to none of them.
    QCOMPARE(entered.size(), 2);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(m_browser.opened().size(), openedBefore + 1);
    if (!picture)
        QCOMPARE(m_label->fontColor(), navy);
}

void LinkControlsTest::downPictureAloneComesBackToNormal()
{
    // Green is also the colour before the hover, so the move has to be witnessed before the
    // comparison means anything.
    moveAndWitness(centreOf(m_downOnly));
    QCOMPARE(shownColour(m_downOnly), green);
    mouse({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(m_downOnly), red, XSession::windowManagerTimeoutMs);
    mouse({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(m_downOnly), green, XSession::windowManagerTimeoutMs);
}

void LinkControlsTest::disabledControls()
{
    // The disabled picture still reports the mouse entering, which also shows that the mouse has
    // arrived before the button goes down.
    QSignalSpy entered(m_disabledImage, &TSImage::OnMouseEnter);
    mouse(at(centreOf(m_disabledImage)));
    QTRY_COMPARE_WITH_TIMEOUT(entered.size(), 1, XSession::windowManagerTimeoutMs);
    mouse({QStringLiteral("mousedown"), QStringLiteral("1")});
    moveAndWitness(centreOf(m_disabledImage) + QPoint(1, 0));
    QCOMPARE(shownColour(m_disabledImage), green);
    mouse({QStringLiteral("mouseup"), QStringLiteral("1")});
    moveAndWitness(centreOf(m_disabledImage));
    QCOMPARE(shownColour(m_disabledImage), green);

    // A disabled speed label still takes its hover colour.
    const QColor normal = m_disabledLabel->fontColor();
    mouse(at(centreOf(m_disabledLabel)));
    QTRY_COMPARE_WITH_TIMEOUT(m_disabledLabel->fontColor(), blue, XSession::windowManagerTimeoutMs);
    mouse(at(restingPoint()));
    QTRY_COMPARE_WITH_TIMEOUT(m_disabledLabel->fontColor(), normal, XSession::windowManagerTimeoutMs);
}

void LinkControlsTest::doubleClickOpensOnce()
{
    const int openedBefore = int(m_browser.opened().size());
    mouse(at(centreOf(m_label)));
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(m_label), blue, XSession::windowManagerTimeoutMs);
    // Clicks 50 ms apart are well within Qt's default double click interval of 400 ms, so the
    // second press arrives as a double click event.
    mouse({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
           QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("1")});
    QCOMPARE(m_browser.waitForOpened(openedBefore + 1).mid(openedBefore), QStringList{siteAddress});
}

void LinkControlsTest::handCursorOnlyWithAnAddress()
{
    TSURLLabel label(*m_platform->shell, m_window.get());
    TSURLImage image(*m_platform->shell, m_window.get());
    // Qt sets this attribute when a widget gets a cursor of its own and clears it on
    // unsetCursor(), so it tells an own cursor from an inherited one.
    QCOMPARE(label.testAttribute(Qt::WA_SetCursor), false);
    QCOMPARE(image.testAttribute(Qt::WA_SetCursor), false);
    for (QWidget *control : std::initializer_list<QWidget *>{&label, &image}) {
        // With a cross set first, the hand must replace a cursor already there, and clearing the
        // address must remove the cursor altogether, not bring the cross back.
        control->setCursor(Qt::CrossCursor);
    }
    label.setURL(siteAddress);
    image.setURL(donateAddress);
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(image.cursor().shape(), Qt::PointingHandCursor);
    label.setURL(QString());
    image.setURL(QString());
    QCOMPARE(label.testAttribute(Qt::WA_SetCursor), false);
    QCOMPARE(image.testAttribute(Qt::WA_SetCursor), false);
    // With no cursor of its own the label shows its parent's, here the arrow.
    QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
}

void LinkControlsTest::linkOnNoWindowReportsAndOpensNothing()
{
    const int openedBefore = int(m_browser.opened().size());
    // Without a parent the label is a window of its own; at (600, 400) it lies clear of the shared
    // window, which ends at (500, 300).
    TSURLLabel orphan(*m_platform->shell);
    orphan.setObjectName(QStringLiteral("Orphan"));
    // As a form installs it: the control's errors to the general error box.
    orphan.setErrorHandler(showGeneralError);
    orphan.setText(QStringLiteral("orphan"));
    orphan.setGeometry(600, 400, 120, 40);
    QSignalSpy clicked(&orphan, &ClickableLabel::clicked);
    orphan.show();
    QVERIFY(QTest::qWaitForWindowExposed(&orphan, XSession::windowManagerTimeoutMs));

    // Made before the first click, so the text of an error box from either click can be read from
    // closer.text.
    MessageBoxCloser closer(50);

    // Without an address the click only reports itself.
    mouse(at(centreOf(&orphan)));
    mouse({QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, XSession::windowManagerTimeoutMs);
    // Long enough for the next click not to make a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCOMPARE(closer.text, QString());

    orphan.setURL(siteAddress);
    mouse({QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(closer.text, QStringLiteral("Control 'Orphan' has no parent window."), XSession::windowManagerTimeoutMs);
    // The click is still reported when opening the address fails.
    QCOMPARE(clicked.size(), 2);
    // Asks for one address more than may come, so that a wrong opening has time to show up; the
    // count must stay as it was.
    QCOMPARE(m_browser.waitForOpened(openedBefore + 1).size(), openedBefore);
}

void LinkControlsTest::keysOpenTheFocusedLink_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("key");
    // The key travels as an int and is cast back to Qt::Key in the case. Return is the main key,
    // Enter the one on the keypad.
    QTest::addRow("label, Space") << false << int(Qt::Key_Space);
    QTest::addRow("label, Return") << false << int(Qt::Key_Return);
    QTest::addRow("picture, Enter") << true << int(Qt::Key_Enter);
    QTest::addRow("picture, Space") << true << int(Qt::Key_Space);
}

// The links are tab stops; Space or Enter on the focused one opens its
// address, other keys nothing.
void LinkControlsTest::keysOpenTheFocusedLink()
{
    QFETCH(bool, picture);
    QFETCH(int, key);
    QLabel *link = picture ? static_cast<QLabel *>(m_image) : m_label;
    QVERIFY(link->focusPolicy() & Qt::TabFocus);
    const int openedBefore = int(m_browser.opened().size());
    link->setFocus();
    // keyClick sends the events straight to the widget, not through the X server as mouse() does.
    QTest::keyClick(link, Qt::Key_A);
    QTest::keyClick(link, Qt::Key(key));
    QCOMPARE(m_browser.waitForOpened(openedBefore + 1).mid(openedBefore),
             QStringList{picture ? donateAddress : siteAddress});
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared after the application, so the window and its controls are destroyed while the
    // QApplication they need still exists.
    LinkControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_link_controls.moc"
