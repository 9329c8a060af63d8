#include "forms/frmMain.h"

#include "controls/Action.h"
#include "controls/BarPopupMenu.h"
#include "controls/ColorValue.h"
#include "controls/FontSize.h"
#include "controls/ImageList.h"
#include "controls/MenuItem.h"
#include "controls/Picture.h"
#include "controls/ShadowLabel.h"
#include "controls/TrayIcon.h"
#include "forms/CentredPlace.h"
#include "forms/ErrorBox.h"
#include "forms/HeldErrorBoxes.h"
#include "forms/LockKeyMonitor.h"
#include "forms/MainFormArt.h"
#include "forms/MakerSite.h"
#include "forms/OpenOnce.h"
#include "forms/StripPosition.h"
#include "forms/frmAbout.h"
#include "forms/frmOption.h"
#include "lang/TSLanguage.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"
#include "settings/Language.h"
#include "settings/StoredValue.h"
#include "settings/XmlFileStorage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <exception>

namespace {

constexpr int splashWidth = 189;
constexpr int splashHeight = 34;
constexpr int designHeight = 103;
constexpr int gapAfterLabel = 15;
constexpr int gapAtRightEnd = 10;
const QRgb colourKey = qRgb(255, 255, 255);

// Pictures of the menu in ImageList1.
enum MenuPicture {
    optionPicture = 6,
    helpPicture = 7,
    qnaPicture = 8,
    aboutPicture = 9,
    exitPicture = 10,
    languagePicture = 11,
    koreaPicture = 12,
    englishPicture = 13,
    donatePicture = 14,
};
// The tray menu's side bar: yellow at the top to black, as colour values.
constexpr int sideBarTopColour = 57825;
constexpr int sideBarBottomColour = 0;

// The language file of a settled language.
QString languageFile(Language language)
{
    return textOf(language) + QStringLiteral(".dat");
}

} // namespace

TMainForm::TMainForm(Platform &platform, const QString &settingsFolder, QWidget *parent)
    : TMainForm(platform, settingsFolder, settingsFolder, parent)
{
}

TMainForm::TMainForm(Platform &platform, const QString &settingsFolder, const QString &dataFolder,
                     QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      m_platform(platform), m_lockKeyNotice(platform.backend->programFilePath())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Kelvo LED"));
    // The program's icon belongs to this window, and its dialogs take it from
    // here: as the application's icon the toolkit would also send it to every
    // tray icon's and menu's window, where nothing shows it.
    setWindowIcon(MainFormArt::programIcon());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(splashWidth, designHeight);
    createComponents(settingsFolder, dataFolder);
    FormCreate();
}

TMainForm::~TMainForm()
{
    JvFormStorage1->formDestroyed();
}

void TMainForm::createComponents(const QString &settingsFolder, const QString &dataFolder)
{
    // The file is read before anything else is built.
    JvAppXMLFileStorage1 =
        new XmlFileStorage(settingsFolder, m_platform.backend->createFileAccess(), this);
    JvFormStorage1 = new FormStorage(defaultStoredValues(), *JvAppXMLFileStorage1, this);
    JvFormStorage1->setObjectName(QStringLiteral("JvFormStorage1"));
    JvFormStorage1->setErrorHandler([](const std::exception &error) { showGeneralError(error); });

    Image1 = new Picture(QStringLiteral("Image1"), this);
    Image1->setGeometry(0, 0, splashWidth, splashHeight);
    Image1->setPixmap(MainFormArt::splashBanner(devicePixelRatioF()));

    ImageList1 = new ImageList(this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    MainFormArt::fillImageList(*ImageList1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, [this] { reportingErrors([this] { Timer1Timer(); }); });
    Timer1->start();

    // Timer2 is the monitor's.
    m_monitor = new LockKeyMonitor(m_keys, *m_platform.keyboard, *JvFormStorage1, *ImageList1, this);

    // A panel that comes after the strip, a monitor unplugged or a lower
    // resolution would leave the strip over the panel or off every screen.
    // A burst of such changes moves it once.
    m_placeTimer = new QTimer(this);
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(100);
    connect(m_placeTimer, &QTimer::timeout, this,
            [this] { reportingErrors([this] { placeStrip(size()); }); });

    createTrayIcons();

    createActions();
    createTrayMenu();
    for (const KeyBinding &binding : m_keys)
        binding.trayIcon->setPopupMenu(BcBarPopupMenu1.get());

    SLanguage = new TSLanguage(dataFolder, m_platform.backend->createFileAccess(),
                               m_platform.backend->createCp949Decoder(), this);
    SLanguage->setErrorHandler([](const QString &message) { showGeneralError(message); });
}

// The key table: each key's tray icon, stored values and pictures. The
// labels come later (createLedLabels).
void TMainForm::createTrayIcons()
{
    m_keys = {{
        {LockKey::Caps, keySettings[0], 0,
         createTrayIcon(QStringLiteral("JvTrayIcon1"), QStringLiteral("Caps Lock"))},
        {LockKey::Num, keySettings[1], 2,
         createTrayIcon(QStringLiteral("JvTrayIcon2"), QStringLiteral("Num Lock"))},
        {LockKey::Scroll, keySettings[2], 4,
         createTrayIcon(QStringLiteral("JvTrayIcon3"), QStringLiteral("Scroll Lock"))},
    }};
}

TrayIcon *TMainForm::createTrayIcon(const QString &name, const QString &hint)
{
    // The hint names the key, in words that stay when the language changes.
    auto *icon = new TrayIcon(hint, hint, *m_platform.trayArea, this);
    icon->setObjectName(name);
    icon->setTag(KeyShown::nothing);
    connect(icon, &TrayIcon::clicked, this,
            [this](TrayIcon *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                   QPoint position) {
                reportingErrors([&] { JvTrayIconClick(sender, button, shift, position); });
            });
    return icon;
}

// The labels measure themselves in their fonts, and the first font can take
// long to find: the splash, whose picture needs none, goes on screen first.
void TMainForm::createLedLabels()
{
    auto &[caps, num, scroll] = m_keys;
    if (caps.label)
        return;
    caps.label = createLedLabel(QStringLiteral("RxLabel1"), QStringLiteral("Caps Lock"));
    num.label = createLedLabel(QStringLiteral("RxLabel2"), QStringLiteral("Num Lock"));
    scroll.label = createLedLabel(QStringLiteral("RxLabel3"), QStringLiteral("Scroll Lock"));
    caps.label->setFontColor(Qt::black);
    num.label->setFontColor(palette().color(QPalette::WindowText));
    scroll.label->setFontColor(palette().color(QPalette::WindowText));
}

ShadowLabel *TMainForm::createLedLabel(const QString &name, const QString &caption)
{
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    auto *label = new ShadowLabel(caption, bold, this);
    label->setObjectName(name);
    label->hide();
    connect(label, &ShadowLabel::appearanceChanged, this, &TMainForm::scheduleColourKey);
    return label;
}

void TMainForm::createActions()
{
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    acKorea = createAction(QStringLiteral("acKorea"), QStringLiteral("Korea"), koreaPicture,
                           &TMainForm::acLanguageExecute);
    acEnglish = createAction(QStringLiteral("acEnglish"), QStringLiteral("English"), englishPicture,
                             &TMainForm::acLanguageExecute);
    acOption = createAction(QStringLiteral("acOption"), QStringLiteral("환경 설정"), optionPicture,
                            &TMainForm::acOptionExecute);
    acHelp = createAction(QStringLiteral("acHelp"), QStringLiteral("도움말"), helpPicture,
                          &TMainForm::acHelpExecute);
    acQnA = createAction(QStringLiteral("acQnA"), QStringLiteral("Q&&A 게시판"), qnaPicture,
                         &TMainForm::acQnAExecute);
    acQnA->setHint(QStringLiteral("Q&&A 게시판"));
    acDonate = createAction(QStringLiteral("acDonate"), QStringLiteral("Donate"), donatePicture,
                            &TMainForm::acDonateExecute);
    acAbout = createAction(QStringLiteral("acAbout"), QStringLiteral("등록 정보"), aboutPicture,
                           &TMainForm::acAboutExecute);
    acExit = createAction(QStringLiteral("acExit"), QStringLiteral("종료"), exitPicture,
                          &TMainForm::acExitExecute);
}

Action *TMainForm::createAction(const QString &name, const QString &caption, int picture,
                                void (TMainForm::*handler)(QObject *))
{
    auto *action = new Action(name, ActionList1);
    action->setText(caption);
    action->setIcon(ImageList1->icon(picture));
    if (handler) {
        connect(action, &QAction::triggered, this,
                [this, action, handler] { reportingErrors([&] { (this->*handler)(action); }); });
    }
    return action;
}

void TMainForm::createTrayMenu()
{
    BcBarPopupMenu1 = std::make_unique<BarPopupMenu>();
    BarPopupMenu &menu = *BcBarPopupMenu1;
    menu.setObjectName(QStringLiteral("BcBarPopupMenu1"));
    menu.setSideBarColors(colorFromValue(sideBarTopColour), colorFromValue(sideBarBottomColour));
    menu.setSideBarCaption(QStringLiteral("Kelvo  LED - ") + MakerSite::shortHost());

    N13 = createSeparator(QStringLiteral("N13"), QStringLiteral("Setting"));
    mnLanguage = createMenuItem(QStringLiteral("mnLanguage"), nullptr);
    mnLanguage->setCaption(QStringLiteral("Language"));
    mnLanguage->setIcon(ImageList1->icon(languagePicture));
    auto *languages = new BarPopupMenu(&menu);
    languages->setSideBarVisible(false);
    Korea1 = createMenuItem(QStringLiteral("Korea1"), acKorea);
    English1 = createMenuItem(QStringLiteral("English1"), acEnglish);
    languages->addActions({Korea1, English1});
    mnLanguage->setMenu(languages);
    N7 = createMenuItem(QStringLiteral("N7"), acOption);
    N8 = createSeparator(QStringLiteral("N8"), QStringLiteral("Information"));
    N9 = createMenuItem(QStringLiteral("N9"), acHelp);
    QA1 = createMenuItem(QStringLiteral("QA1"), acQnA);
    Donate2 = createMenuItem(QStringLiteral("Donate2"), acDonate);
    N10 = createMenuItem(QStringLiteral("N10"), acAbout);
    N11 = createSeparator(QStringLiteral("N11"), QStringLiteral("Close"));
    N12 = createMenuItem(QStringLiteral("N12"), acExit);
    menu.addActions({N13, mnLanguage, N7, N8, N9, QA1, Donate2, N10, N11, N12});
}

MenuItem *TMainForm::createMenuItem(const QString &name, Action *action)
{
    auto *item = new MenuItem(name, this);
    if (action)
        item->bindAction(action);
    return item;
}

MenuItem *TMainForm::createSeparator(const QString &name, const QString &title)
{
    MenuItem *item = createMenuItem(name, nullptr);
    item->setCaption(QStringLiteral("-"));
    item->setHint(title);
    return item;
}

void TMainForm::FormCreate()
{
    resize(width(), splashHeight);
    for (const auto &trayHost : m_platform.trayHosts)
        connect(trayHost.get(), &TrayHostWatcher::trayHostCreated, this, &TMainForm::TaskbarCreated);
    // No taskbar button and no task-switcher entry, from the first showing
    // on; on every workspace, above other windows, never taking the focus.
    for (const Qt::WidgetAttribute attribute : m_platform.windows->floatingWidgetAttributes())
        setAttribute(attribute);
    winId();
    m_platform.windows->floatOverDesktop(*windowHandle());
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    // A broken settings file is reported once the splash stands and the
    // event loop runs.
    const HeldErrorBoxes heldUntilShown;
    JvFormStorage1->formShown();
    move(centredOn(m_platform.screen->primaryScreenGeometry(), size()).topLeft());
    m_awaitingFirstFrame = true;
}

void TMainForm::paintEvent(QPaintEvent *event)
{
    // Opaque white behind everything, also where the toolkit would leave a
    // window with an alpha channel unfilled: the colour key alone cuts it.
    QPainter(this).fillRect(event->rect(), palette().window());
    // The frame is sent to the display when this paint ends.
    if (m_awaitingFirstFrame) {
        m_awaitingFirstFrame = false;
        QTimer::singleShot(0, this, &TMainForm::firstActivation);
    }
}

void TMainForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        firstActivation();
}

// A window manager need not activate a frameless tool window, and the strip
// must not take the focus from the user's window: the splash's first frame on
// screen counts as the first activation, as does a real one before it.
void TMainForm::firstActivation()
{
    createLedLabels();
    if (!m_activateHooked)
        return;
    // Its error is reported once it has run to its end.
    const HeldErrorBoxes heldUntilActivated;
    reportingErrors([this] { FormActivate(); });
    // A copy that KDE Plasma does not tell the keys' state learns at once
    // why the state shown may lag, in the language just settled.
    m_lockKeyNotice.tellAtStart(m_platform.keyboard->lockControl(LockKey::Caps),
                                inKorean(*JvFormStorage1), this);
}

void TMainForm::FormActivate()
{
    m_activateHooked = false;
    if (storedLanguage(*JvFormStorage1) == Language::Korea) {
        // The design texts are Korean already.
        SLanguage->setFileName(languageFile(Language::Korea));
        return;
    }
    ApplyLanguage(this);
}

void TMainForm::ApplyLanguage(QWidget *window)
{
    if (storedLanguage(*JvFormStorage1) == Language::Unsettled)
        JvFormStorage1->set(Stored::Language, textOf(systemLanguage()));
    SLanguage->setFileName(languageFile(storedLanguage(*JvFormStorage1)));
    SLanguage->TranslateForm(*window);
}

Language TMainForm::systemLanguage() const
{
    try {
        const LocaleName locale = m_platform.locale->defaultLocale();
        return locale.language == QLatin1String("ko") && locale.territory == QLatin1String("KR")
                   ? Language::Korea
                   : Language::English;
    } catch (const std::exception &) {
        // A locale the system cannot tell is not Korean: English, as for any other.
        return Language::English;
    }
}

void TMainForm::acLanguageExecute(QObject *sender)
{
    JvFormStorage1->set(Stored::Language,
                        textOf(sender == acKorea ? Language::Korea : Language::English));
    m_monitor->sayKeyStates();
    ApplyLanguage(this);
}

void TMainForm::Timer1Timer()
{
    Timer1->stop();
    // A splash the display never drew was still shown, and so activated.
    if (m_firstShowDone)
        firstActivation();
    m_colourKeyOn = true;
    // There is no hidden application window to hide here: the window never
    // had a taskbar entry (FormCreate).
    delete Image1;
    Image1 = nullptr;
    ApplySettings();
    m_platform.screen->watchChanges([this] { m_placeTimer->start(); });
    m_monitor->start();
}

void TMainForm::Timer2Timer()
{
    m_monitor->Timer2Timer();
}

void TMainForm::ApplySettings()
{
    createLedLabels();
    applyLabelFont();
    showChosenLabels();
    showChosenTrayIcons();
    placeStrip(layOutLabels());
    scheduleColourKey();
}

void TMainForm::applyLabelFont()
{
    const QString fontName = JvFormStorage1->read(Stored::FontName);
    const int fontSize = JvFormStorage1->read(Stored::FontSize);
    for (const KeyBinding &binding : m_keys) {
        QFont font = binding.label->font();
        if (!fontName.isEmpty())
            font.setFamily(fontName);
        setFontSize(font, fontSize);
        binding.label->setFont(font);
    }
}

void TMainForm::showChosenLabels()
{
    for (const KeyBinding &binding : m_keys)
        binding.label->setVisible(JvFormStorage1->read(binding.stored.ledShown));
}

// All off, Caps Lock first; then the chosen ones on, Scroll Lock first.
void TMainForm::showChosenTrayIcons()
{
    for (const KeyBinding &binding : m_keys)
        binding.trayIcon->setActive(false);
    for (auto binding = m_keys.rbegin(); binding != m_keys.rend(); ++binding)
        binding->trayIcon->setActive(JvFormStorage1->read(binding->stored.iconShown));
}

// The visible labels side by side from the left edge; the strip's size.
QSize TMainForm::layOutLabels()
{
    int x = 0;
    for (const KeyBinding &binding : m_keys) {
        if (binding.label->isVisibleTo(this)) {
            binding.label->move(x, 0);
            x += binding.label->width() + gapAfterLabel;
        }
    }
    // As high as the Caps Lock label, shown or not.
    return QSize(x + gapAtRightEnd, m_keys.front().label->height());
}

void TMainForm::placeStrip(QSize strip)
{
    // The place is given along with the size: a bare resize can leave the
    // window where the toolkit last heard it was, not where it stands; and
    // one step shows no one the new size at the old place. The place is
    // inside what panels leave free: where none reserve space, the whole
    // primary screen.
    setGeometry(m_platform.windows->placeFloatingWindow(
        *windowHandle(), stripPlace(JvFormStorage1->read(Stored::AlignType)),
        QRect(pos(), strip), m_platform.screen->primaryWorkArea()));
}

void TMainForm::JvTrayIconClick(TrayIcon *sender, Qt::MouseButton button, Qt::KeyboardModifiers,
                                QPoint)
{
    if (button != Qt::LeftButton)
        return;
    const KeyBinding *binding = bindingOf(sender);
    if (!binding)
        return;
    Keyboard &keyboard = *m_platform.keyboard;
    const bool on = keyboard.keyState(binding->key) != 0;
    // The monitor, not this handler, shows the new state at its next tick.
    if (!keyboard.setLocked(binding->key, !on))
        m_lockKeyNotice.tell(keyboard.lockControl(binding->key), binding->key,
                             inKorean(*JvFormStorage1), this);
}

const KeyBinding *TMainForm::bindingOf(const TrayIcon *trayIcon) const
{
    for (const KeyBinding &binding : m_keys) {
        if (binding.trayIcon == trayIcon)
            return &binding;
    }
    return nullptr;
}

void TMainForm::TaskbarCreated()
{
    try {
        for (auto binding = m_keys.rbegin(); binding != m_keys.rend(); ++binding) {
            TrayIcon *icon = binding->trayIcon;
            if (icon->isActive()) {
                icon->setActive(false);
                icon->setActive(true);
            }
        }
    } catch (const std::exception &) {
        // Swallowed on purpose: the icons not yet back stay out of the tray
        // until the host's next announcement tries again, and a box at each
        // restart of the panel would tell the user nothing to act on.
    }
}

void TMainForm::acOptionExecute(QObject *)
{
    const auto result = openOnce(OptionForm, [this] { return std::make_unique<TOptionForm>(this); });
    if (result == QDialog::Accepted) {
        ApplySettings();
        JvFormStorage1->saveSettings();
    }
}

void TMainForm::acHelpExecute(QObject *)
{
    openMakerPage(MakerSite::helpPage());
}

void TMainForm::acQnAExecute(QObject *)
{
    openMakerPage(MakerSite::qnaPage());
}

void TMainForm::acDonateExecute(QObject *)
{
    openMakerPage(MakerSite::donatePage());
}

void TMainForm::openMakerPage(const QString &address)
{
    m_platform.shell->open(windowHandle(), address, Shell::ShowCommand::ShowNormal);
}

void TMainForm::acAboutExecute(QObject *)
{
    executeAboutBox(*this);
}

void TMainForm::acExitExecute(QObject *)
{
    close();
}

void TMainForm::QueryEndSession()
{
    JvFormStorage1->closeAccepted();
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
    // In device pixels: the letters are drawn at that resolution on screen.
    const qreal ratio = devicePixelRatioF();
    QImage picture(size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(colourKey);
    render(&picture);
    m_platform.windows->applyColourKey(*windowHandle(), picture, colourKey);
}
