#include "forms/frmOption.h"

#include "controls/ColorList.h"
#include "controls/DialogButtonIcons.h"
#include "controls/FlatButton.h"
#include "controls/FontList.h"
#include "controls/NumberField.h"
#include "forms/CentredPlace.h"
#include "forms/DialogKeys.h"
#include "forms/ErrorBox.h"
#include "forms/OptionFormNames.h"
#include "forms/ScreenPicture.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"
#include "settings/Language.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <stdexcept>

TOptionForm *OptionForm = nullptr;

namespace {

constexpr QSize clientSize(336, 419);
// Pixel offsets inside gbLED. The steps of 27 with a side of 25 leave a gap of 2 between
// neighbouring buttons.
constexpr int positionColumns[] = {121, 148, 175};
constexpr int positionRows[] = {152, 179, 206};
constexpr int positionSide = 25;
// Counted from 1, row by row: 3 is the last button of the top row.
constexpr int designPosition = 3;
constexpr int smallestFontSize = 8;
constexpr int largestFontSize = 35;

QFont designFont()
{
    return QFont(QStringLiteral("MS Sans Serif"), 8);
}

// Line breaks as the message box draws them.
const QString koreanWarning = QStringLiteral(
    "트레이 아이콘은 적어도 하나 이상 선택 되어야 합니다!\n"
    "'트레이 아이콘 표시' 항목에서 표시될 아이콘을 하나 이상\n"
    "선택해 주세요");
const QString englishWarning = QStringLiteral("At least one icon in the tray must be selected.");

// The autostart entry's failure, with the system's reason in place of %1.
QString autostartFailure(bool korean, bool on)
{
    if (korean)
        return on ? QStringLiteral(
                        "Kelvo LED를 세션 시작 시 자동실행하도록 설정하지 못했습니다: %1")
                  : QStringLiteral("Kelvo LED의 세션 시작 시 자동실행을 해제하지 못했습니다: %1");
    return on ? QStringLiteral("Kelvo LED could not be set to start with the session: %1")
              : QStringLiteral("Kelvo LED could not be kept from starting with the session: %1");
}

} // namespace

TOptionForm::TOptionForm(TMainForm *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner)
{
    // TSLanguage::TranslateForm takes a window's object name as the section to read, and
    // ComponentIndex finds the controls by theirs. Changing one of these names cuts the link to
    // the language file's entries.
    setObjectName(QStringLiteral("OptionForm"));
    setWindowTitle(QStringLiteral("환경 설정"));
    setFont(designFont());
    setFixedSize(clientSize);
    // Modal to the main window only: the tray icons stay live while it is open.
    setWindowModality(Qt::WindowModal);
    // Must come before FormCreate: a control that does not exist yet cannot be found by name and
    // translated.
    createComponents();
    // A failed translation is reported; the dialog opens as far translated.
    reportingErrors([this] { FormCreate(); });
}

void TOptionForm::FormCreate()
{
    m_owner->ApplyLanguage(this);
    nameOptionControls(*this, inKorean(m_owner->storage()));
}

void TOptionForm::createComponents()
{
    createLedGroup();
    createTrayGroup();

    cbAutoStart = createCheckBox(this, "cbAutoStart", QStringLiteral("윈도우 시작 시 자동실행"),
                                 QRect(10, 361, 273, 17), false);
    // Its own font: a window font from a language file does not reach it.
    QFont bold = designFont();
    bold.setBold(true);
    cbAutoStart->setFont(bold);

    btnOK = new QPushButton(DialogButtonIcons::ok(), QStringLiteral("확인"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(90, 386, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TOptionForm::okButtonClicked);

    btnCancel = new QPushButton(DialogButtonIcons::cancel(), QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(170, 386, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    arrangeTabOrder();
    pressDefaultButtonOnEnter(*this);
    cbFontName->setFocus();
}

// Coordinates of the controls here are relative to gbLED, so the group has to be created first;
// createColorList also relies on it as parent. The ticks set here last only until FormActivate
// loads the stored ones.
void TOptionForm::createLedGroup()
{
    gbLED = new QGroupBox(QStringLiteral("바탕화면에 LED 표시"), this);
    gbLED->setObjectName(QStringLiteral("gbLED"));
    gbLED->setGeometry(8, 8, 321, 241);

    lblFont = new QLabel(QStringLiteral("폰트"), gbLED);
    lblFont->setObjectName(QStringLiteral("lblFont"));
    lblFont->setGeometry(16, 32, 41, 13);

    cbFontName = new FontList(gbLED);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setGeometry(96, 25, 160, 20);

    seFontSize = new NumberField(smallestFontSize, largestFontSize, gbLED);
    seFontSize->setObjectName(QStringLiteral("seFontSize"));
    seFontSize->setGeometry(256, 24, 49, 22);

    cbCapsLed = createCheckBox(gbLED, "cbCapsLed", QStringLiteral("Caps Lock LED"),
                               QRect(16, 56, 105, 17), true);
    cbCapsOnColor = createColorList("cbCapsOnColor", QRect(120, 51, 89, 20));
    cbNumLed = createCheckBox(gbLED, "cbNumLed", QStringLiteral("Num Lock LED"),
                              QRect(16, 82, 105, 17), true);
    cbNumOnColor = createColorList("cbNumOnColor", QRect(120, 77, 89, 20));
    cbScrollLed = createCheckBox(gbLED, "cbScrollLed", QStringLiteral("Scroll Lock LED"),
                                 QRect(16, 109, 105, 17), true);
    cbScrollOnColor = createColorList("cbScrollOnColor", QRect(120, 104, 89, 20));

    lblLedPosition = new QLabel(QStringLiteral("LED 표시 위치"), gbLED);
    lblLedPosition->setObjectName(QStringLiteral("lblLedPosition"));
    lblLedPosition->setGeometry(16, 136, 129, 13);

    createPositionButtons();
}

void TOptionForm::createPositionButtons()
{
    const QRect desktop(positionColumns[0], positionRows[0],
                        positionColumns[2] + positionSide - positionColumns[0],
                        positionRows[2] + positionSide - positionRows[0]);
    // To a screen reader the picture is the buttons' group, not a picture.
    auto *picture = new ScreenPicture(desktop, gbLED);

    for (int place = 1; place <= 9; ++place) {
        auto *button = new FlatButton(gbLED);
        button->setObjectName(QStringLiteral("FlatButton%1").arg(place));
        button->setTag(place);
        button->setGroup(picture);
        button->setGeometry(positionColumns[(place - 1) % 3], positionRows[(place - 1) / 3],
                            positionSide, positionSide);
        const qreal ratio = devicePixelRatioF();
        button->setGlyphs(ScreenPicture::placeGlyph(place, false, positionSide, ratio),
                          ScreenPicture::placeGlyph(place, true, positionSide, ratio));
        connect(button, &FlatButton::clicked, this, [this, button] { pressPosition(button); });
        m_positionButtons[place - 1] = button;
    }
    pressPosition(m_positionButtons[designPosition - 1]);
}

// One group: the button pressed stays pressed, even when it already was, and
// every other one is released. Each button stays a tab stop of its own.
void TOptionForm::pressPosition(FlatButton *pressed)
{
    for (FlatButton *button : m_positionButtons)
        button->setChecked(button == pressed);
}

void TOptionForm::createTrayGroup()
{
    gbTray = new QGroupBox(QStringLiteral("트레이 아이콘 표시"), this);
    gbTray->setObjectName(QStringLiteral("gbTray"));
    gbTray->setGeometry(8, 256, 321, 97);
    cbCapsIcon = createCheckBox(gbTray, "cbCapsIcon", QStringLiteral("Caps Lock "),
                                QRect(16, 24, 150, 17), true);
    cbNumIcon = createCheckBox(gbTray, "cbNumIcon", QStringLiteral("Num Lock"),
                               QRect(16, 48, 150, 17), true);
    cbScrollIcon = createCheckBox(gbTray, "cbScrollIcon", QStringLiteral("Scroll Lock"),
                                  QRect(16, 72, 150, 17), true);
}

// The parent owns the box and is the origin of its geometry. The name must be plain Latin-1 and
// match the key used in language files.
QCheckBox *TOptionForm::createCheckBox(QWidget *parent, const char *name, const QString &text,
                                       const QRect &geometry, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setChecked(checked);
    return box;
}

ColorList *TOptionForm::createColorList(const char *name, const QRect &geometry)
{
    auto *list = new ColorList(gbLED);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(geometry);
    return list;
}

// Chains the widgets pairwise in the wanted order. Without it Tab would follow the order of
// creation, in which cbAutoStart and the two buttons still come last but new controls could slip
// in anywhere.
void TOptionForm::arrangeTabOrder()
{
    QList<QWidget *> order = {cbFontName, seFontSize,  cbCapsLed,   cbCapsOnColor,
                              cbNumLed,   cbNumOnColor, cbScrollLed, cbScrollOnColor};
    for (FlatButton *button : m_positionButtons)
        order.append(button);
    order << cbCapsIcon << cbNumIcon << cbScrollIcon << cbAutoStart << btnOK << btnCancel;
    // Starts at 1 because each step links a widget to the one before it: 8 + 9 + 6 = 23 widgets
    // make 22 links. The pairs have to be set from front to back.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TOptionForm::showEvent(QShowEvent *event)
{
    // Only before the first activation; a dialog shown again stays where the user moved it.
    if (!m_activateHandled)
        centreOnScreen();
    QDialog::showEvent(event);
    // A window manager need not activate a new dialog at once.
    reportingErrors([this] { FormActivate(); });
}

void TOptionForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event is sent on losing activation too, so the active state has to be checked as well.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reportingErrors([this] { FormActivate(); });
}

void TOptionForm::centreOnScreen()
{
    setGeometry(centredOn(m_owner->platform().screen->primaryScreenGeometry(), clientSize));
}

void TOptionForm::FormActivate()
{
    // Once per opening, also when a step below fails.
    if (m_activateHandled)
        return;
    m_activateHandled = true;

    const FormStorage &store = m_owner->storage();
    const int alignType = store.read(Stored::AlignType);
    if (alignType >= 1 && alignType <= 9)
        pressPosition(m_positionButtons[alignType - 1]);
    cbFontName->setFontName(store.read(Stored::FontName));
    seFontSize->setValue(store.read(Stored::FontSize));
    for (const KeyControls &row : keyControls())
        row.led->setChecked(store.read(row.stored.ledShown));
    for (const KeyControls &row : keyControls())
        row.onColor->setColorValue(store.read(row.stored.onColor));
    for (const KeyControls &row : keyControls())
        row.icon->setChecked(store.read(row.stored.iconShown));
    cbAutoStart->setChecked(store.read(Stored::AutoStart));
}

void TOptionForm::okButtonClicked()
{
    // Assumed to succeed: btnOKClick clears the flag only when it refuses the choice. It is set
    // anew on each click, so an earlier refusal does not stick.
    m_closeWithOk = true;
    reportingErrors([this] { btnOKClick(); });
    // Also after an error: what was stored before it stays stored.
    if (m_closeWithOk)
        accept();
}

void TOptionForm::btnOKClick()
{
    if (!trayIconChosen()) {
        warnNoTrayIcon();
        m_closeWithOk = false;
        return;
    }
    FormStorage &store = m_owner->storage();
    store.set(Stored::AlignType, pressedPosition());
    store.set(Stored::FontName, cbFontName->fontName());
    store.set(Stored::FontSize, seFontSize->value());
    for (const KeyControls &row : keyControls())
        store.set(row.stored.ledShown, row.led->isChecked());
    for (const KeyControls &row : keyControls())
        store.set(row.stored.onColor, row.onColor->colorValue());
    for (const KeyControls &row : keyControls())
        store.set(row.stored.iconShown, row.icon->isChecked());
    store.set(Stored::AutoStart, cbAutoStart->isChecked());
    store.saveSettings();

    SessionAutostart &autostart = *m_owner->platform().autostart;
    autostart.writeAutoStartValue(cbAutoStart->isChecked());
    startWithSession(cbAutoStart->isChecked());
}

// A failure is not success: the user is told why, and what stays true is
// stored, in the settings and the maker's value alike.
void TOptionForm::startWithSession(bool on)
{
    SessionAutostart &autostart = *m_owner->platform().autostart;
    try {
        autostart.setStartsWithSession(on, m_owner->platform().backend->programFilePath(),
                                       m_owner->windowIcon());
    } catch (const std::runtime_error &error) {
        FormStorage &store = m_owner->storage();
        store.set(Stored::AutoStart, !on);
        store.saveSettings();
        autostart.writeAutoStartValue(!on);
        throw std::runtime_error(autostartFailure(inKorean(store), on)
                                     .arg(QString::fromUtf8(error.what()))
                                     .toStdString());
    }
}

bool TOptionForm::trayIconChosen() const
{
    // One tick is enough. The LED boxes do not count, so all three of those may be off.
    return cbCapsIcon->isChecked() || cbNumIcon->isChecked() || cbScrollIcon->isChecked();
}

void TOptionForm::warnNoTrayIcon()
{
    const bool korean = inKorean(m_owner->storage());
    if (!korean)
        cbCapsIcon->setChecked(true);
    QMessageBox box(QMessageBox::Warning,
                    korean ? QStringLiteral("경고") : QStringLiteral("Warning"),
                    korean ? koreanWarning : englishWarning, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("OptionWarning"));
    box.exec();
}

std::array<TOptionForm::KeyControls, 3> TOptionForm::keyControls() const
{
    return {{
        {cbCapsLed, cbCapsOnColor, cbCapsIcon, keySettings[0]},
        {cbNumLed, cbNumOnColor, cbNumIcon, keySettings[1]},
        {cbScrollLed, cbScrollOnColor, cbScrollIcon, keySettings[2]},
    }};
}

// Gives the tag of the first pressed button, 1 to 9. pressPosition keeps exactly one pressed, so
// the value after the loop is a fallback.
int TOptionForm::pressedPosition() const
{
    for (const FlatButton *button : m_positionButtons) {
        if (button->isChecked())
            return button->tag();
    }
    return designPosition;
}
