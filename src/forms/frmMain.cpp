#include "forms/frmMain.h"

#include "controls/ColorValue.h"
#include "controls/ImageList.h"
#include "controls/ShadowLabel.h"
#include "controls/TrayIcon.h"
#include "forms/ErrorBox.h"
#include "forms/MainFormArt.h"
#include "forms/StripPosition.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"
#include "settings/StoredValue.h"
#include "settings/XmlFileStorage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <algorithm>

TMainForm *MainForm = nullptr;

namespace {

constexpr int splashWidth = 189;
constexpr int splashHeight = 34;
constexpr int designHeight = 103;
constexpr int gapAfterLabel = 15;
constexpr int gapAtRightEnd = 10;
constexpr int shownOn = 0;
constexpr int shownOff = 1;
constexpr int nothingShown = -1;
const QRgb colourKey = qRgb(255, 255, 255);

// A point size as the Windows font size works: a negative size is a cell
// height in pixels at 96 dpi. Sizes are taken as stored, bounded only where
// a hand-edited figure could exhaust memory.
void setFontSize(QFont &font, int points)
{
    constexpr int largest = 1000;
    if (points > 0)
        font.setPointSize(std::min(points, largest));
    else if (points < 0)
        font.setPixelSize(std::max(1, std::min(-points, largest) * 96 / 72));
}

// Clears the busy flag however a tick ends.
class BusyScope {
public:
    explicit BusyScope(bool &busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &m_busy;
};

} // namespace

TMainForm::TMainForm(Platform &platform, const QString &settingsFolder, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      m_platform(platform)
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Kelvo LED"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(splashWidth, designHeight);
    createComponents(settingsFolder);
    FormCreate();
}

TMainForm::~TMainForm()
{
    JvFormStorage1->formDestroyed();
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::createComponents(const QString &settingsFolder)
{
    // The file is read before anything else is built.
    JvAppXMLFileStorage1 = new XmlFileStorage(settingsFolder, this);
    JvFormStorage1 = new FormStorage(defaultStoredValues(), *JvAppXMLFileStorage1, this);
    JvFormStorage1->setObjectName(QStringLiteral("JvFormStorage1"));
    JvFormStorage1->setErrorHandler([](const std::exception &error) { showGeneralError(error); });

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, splashWidth, splashHeight);
    Image1->setPixmap(MainFormArt::splashBanner(devicePixelRatioF()));

    RxLabel1 = createLedLabel(QStringLiteral("RxLabel1"), QStringLiteral("Caps Lock"));
    RxLabel2 = createLedLabel(QStringLiteral("RxLabel2"), QStringLiteral("Num Lock"));
    RxLabel3 = createLedLabel(QStringLiteral("RxLabel3"), QStringLiteral("Scroll Lock"));

    ImageList1 = new ImageList(this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    MainFormArt::fillImageList(*ImageList1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, [this] { reportingErrors([this] { Timer1Timer(); }); });
    Timer1->start();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(300);
    connect(Timer2, &QTimer::timeout, this, [this] { reportingErrors([this] { Timer2Timer(); }); });

    JvTrayIcon1 = createTrayIcon(QStringLiteral("JvTrayIcon1"), QStringLiteral("Caps Lock"));
    JvTrayIcon2 = createTrayIcon(QStringLiteral("JvTrayIcon2"), QStringLiteral("Num Lock"));
    JvTrayIcon3 = createTrayIcon(QStringLiteral("JvTrayIcon3"), QStringLiteral("Scroll Lock"));

    m_keys = {{
        {LockKey::Caps, RxLabel1, JvTrayIcon1, QStringLiteral("CapsOnColor"), 0},
        {LockKey::Num, RxLabel2, JvTrayIcon2, QStringLiteral("NumOnColor"), 2},
        {LockKey::Scroll, RxLabel3, JvTrayIcon3, QStringLiteral("ScrollOnColor"), 4},
    }};
    RxLabel1->setFontColor(Qt::black);
    RxLabel2->setFontColor(palette().color(QPalette::WindowText));
    RxLabel3->setFontColor(palette().color(QPalette::WindowText));
}

ShadowLabel *TMainForm::createLedLabel(const QString &name, const QString &caption)
{
    auto *label = new ShadowLabel(caption, this);
    label->setObjectName(name);
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    label->setFont(bold);
    label->hide();
    connect(label, &ShadowLabel::appearanceChanged, this, &TMainForm::scheduleColourKey);
    return label;
}

TrayIcon *TMainForm::createTrayIcon(const QString &name, const QString &hint)
{
    auto *icon = new TrayIcon(hint, this);
    icon->setObjectName(name);
    icon->setTag(nothingShown);
    connect(icon, &TrayIcon::clicked, this,
            [this](TrayIcon *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                   QPoint position) {
                reportingErrors([&] { JvTrayIconClick(sender, button, shift, position); });
            });
    return icon;
}

void TMainForm::FormCreate()
{
    resize(width(), splashHeight);
    connect(m_platform.trayHost.get(), &TrayHostWatcher::trayHostCreated, this,
            &TMainForm::TaskbarCreated);
    // No taskbar button and no task-switcher entry, from the first showing
    // on; on every workspace, above other windows, never taking the focus.
    setAttribute(Qt::WA_TranslucentBackground, m_platform.windows->floatsWithAlphaChannel());
    winId();
    m_platform.windows->floatOverDesktop(*windowHandle());
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    JvFormStorage1->formShown();
    const QRect screen = m_platform.screen->primaryScreenGeometry();
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
}

void TMainForm::Timer1Timer()
{
    Timer1->stop();
    m_colourKeyOn = true;
    // There is no hidden application window to hide here: the window never
    // had a taskbar entry (FormCreate).
    delete Image1;
    Image1 = nullptr;
    ApplySettings();
    m_busy = false;
    Timer2->start();
}

void TMainForm::ApplySettings()
{
    const FormStorage &store = *JvFormStorage1;
    const QString fontName = store.readString(QStringLiteral("FontName"));
    const int fontSize = store.readInteger(QStringLiteral("FontSize"));
    for (ShadowLabel *label : {RxLabel1, RxLabel2, RxLabel3}) {
        QFont font = label->font();
        if (!fontName.isEmpty())
            font.setFamily(fontName);
        setFontSize(font, fontSize);
        label->setFont(font);
    }

    RxLabel1->setVisible(store.readBoolean(QStringLiteral("isCapsLed")));
    RxLabel2->setVisible(store.readBoolean(QStringLiteral("isNumLed")));
    RxLabel3->setVisible(store.readBoolean(QStringLiteral("isScrollLed")));

    for (TrayIcon *icon : {JvTrayIcon1, JvTrayIcon2, JvTrayIcon3})
        icon->setActive(false);
    JvTrayIcon3->setActive(store.readBoolean(QStringLiteral("isScrollIcon")));
    JvTrayIcon2->setActive(store.readBoolean(QStringLiteral("isNumIcon")));
    JvTrayIcon1->setActive(store.readBoolean(QStringLiteral("isCapsIcon")));

    int x = 0;
    for (ShadowLabel *label : {RxLabel1, RxLabel2, RxLabel3}) {
        if (label->isVisibleTo(this)) {
            label->move(x, 0);
            x += label->width() + gapAfterLabel;
        }
    }
    // The place is given along with the size: a bare resize can leave the
    // window where the toolkit last heard it was, not where it stands.
    setGeometry(QRect(pos(), QSize(x + gapAtRightEnd, RxLabel1->height())));

    placeStrip(store.readInteger(QStringLiteral("AlignType")));
    scheduleColourKey();
}

void TMainForm::placeStrip(int alignType)
{
    // Inside what panels leave free: where none reserve space this is the
    // whole primary screen.
    const auto place = stripPosition(alignType, m_platform.screen->primaryWorkArea(), size());
    if (place)
        move(*place);
}

void TMainForm::Timer2Timer()
{
    if (m_busy)
        return;
    const BusyScope busy(m_busy);
    for (auto binding = m_keys.rbegin(); binding != m_keys.rend(); ++binding)
        showKeyState(*binding);
}

void TMainForm::showKeyState(const KeyBinding &binding)
{
    const bool on = m_platform.keyboard->keyState(binding.key) != 0;
    const int shown = on ? shownOn : shownOff;
    if (binding.trayIcon->tag() == shown)
        return;
    binding.trayIcon->setTag(shown);
    binding.label->setFontColor(
        on ? colorFromValue(JvFormStorage1->readInteger(binding.onColorName)) : QColor(Qt::black));
    binding.trayIcon->setIcon(ImageList1->icon(binding.pictureBase + shown));
}

void TMainForm::JvTrayIconClick(TrayIcon *sender, Qt::MouseButton button, Qt::KeyboardModifiers,
                                QPoint)
{
    if (button != Qt::LeftButton)
        return;
    const KeyBinding *binding = bindingOf(sender);
    if (!binding)
        return;
    const bool on = m_platform.keyboard->keyState(binding->key) != 0;
    // The monitor, not this handler, shows the new state at its next tick.
    m_platform.keyboard->setLocked(binding->key, !on);
}

const TMainForm::KeyBinding *TMainForm::bindingOf(const TrayIcon *trayIcon) const
{
    for (const KeyBinding &binding : m_keys) {
        if (binding.trayIcon == trayIcon)
            return &binding;
    }
    return nullptr;
}

void TMainForm::TaskbarCreated()
{
    // A failure here must not stop the program; the next announcement tries again.
    try {
        for (TrayIcon *icon : {JvTrayIcon3, JvTrayIcon2, JvTrayIcon1}) {
            if (icon->isActive()) {
                icon->setActive(false);
                icon->setActive(true);
            }
        }
    } catch (const std::exception &) {
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    JvFormStorage1->closeAccepted();
    QCoreApplication::quit();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleColourKey();
}

// Several changes in one handler rebuild the colour key once, afterwards.
void TMainForm::scheduleColourKey()
{
    if (!m_colourKeyOn || m_colourKeyPending)
        return;
    m_colourKeyPending = true;
    QTimer::singleShot(0, this, &TMainForm::applyColourKey);
}

void TMainForm::applyColourKey()
{
    m_colourKeyPending = false;
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(colourKey);
    render(&picture);
    m_platform.windows->applyColourKey(*windowHandle(), picture, colourKey);
}
