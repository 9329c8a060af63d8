/*
 * Builds the about box in code, at fixed pixel positions, and opens it for the main window. The
 * constructor creates the child widgets first, since the later steps use them: the links get their
 * error handlers, FormCreate translates the form through the main window and fills the memo, and
 * the finished box is centred on the primary screen. The main window also supplies the platform
 * services and the stored language, so it has to outlive the box. executeAboutBox hands openOnce
 * the shared AboutForm pointer and a factory for the form.
 */
#include "forms/frmAbout.h"

#include "controls/DialogButtonIcons.h"
#include "controls/Picture.h"
#include "controls/SURLImage.h"
#include "controls/SURLLabel.h"
#include "forms/AboutFormArt.h"
#include "forms/CentredPlace.h"
#include "forms/ErrorBox.h"
#include "forms/MakerSite.h"
#include "forms/OpenOnce.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"
#include "settings/Language.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

TAboutForm *AboutForm = nullptr;

namespace {

const QString donateHint = QStringLiteral("Support Kelvo Utility donating with PayPal");
const QString rightsNotice = QStringLiteral("Copyright (C) Kelvo Utility");

QStringList koreanMemo()
{
    // The entries are joined with line feeds by FormCreate, so each null string becomes a blank
    // line between paragraphs.
    return {
        MakerSite::host() + QStringLiteral("는 사용자의 편의를 위한 여러 가지"),
        QStringLiteral("유틸리티를 만들어 모두 무료로 나누어 드리는 곳입니다."),
        QString(),
        QStringLiteral("처음에는 윈도우를 좀 더 편하게 쓰려고 지인들과 함께"),
        QStringLiteral("유틸리티 몇 가지를 만들었는데, 하나둘 늘려 가다 보니"),
        QStringLiteral("아직 성능은 모자라지만 꽤 많은 유틸리티가 모였고"),
        QStringLiteral("쓰시는 분들도 적지 않게 늘었습니다."),
        QString(),
        QStringLiteral("더 많은 분들이 쓰실 수 있도록 유틸리티를 하나씩 정리하고,"),
        QStringLiteral("유틸리티마다 간단한 사용법과 내려받기 페이지를 담아"),
        QStringLiteral("이 사이트를 만들었습니다."),
        QString(),
        QStringLiteral("앞으로도 꼭 필요한 유틸리티를 꾸준히 만들어 무료로 나누고,"),
        QStringLiteral("사용자 여러분과 함께 더 나은 프로그램으로 다듬어 가겠다고"),
        QStringLiteral("약속드립니다."),
    };
}

QStringList englishMemo()
{
    return {
        QStringLiteral("We began writing small utilities with acquaintances"),
        QStringLiteral("to make Windows more convenient to use, and over"),
        QStringLiteral("time we have gathered quite a number of them,"),
        QStringLiteral("imperfect as they still are."),
        QString(),
        QStringLiteral("To share them and keep them in order, we made this site,"),
        QStringLiteral("with short instructions and a download page for each."),
        QString(),
        QStringLiteral("We will keep developing the free utilities people need,"),
        QStringLiteral("for everyone who finds paid utilities hard to buy,"),
        QStringLiteral("and give them away free."),
        QString(),
        QStringLiteral("Please try our utilities and leave your feedback"),
        QStringLiteral("on the Q&A board."),
    };
}

QFont designFont(const QString &family, int pixelHeight, bool bold = false)
{
    QFont font(family);
    // A size in pixels, not points, does not grow with the screen's logical DPI, so the text keeps
    // its proportion to the fixed geometry.
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget &widget, const QColor &colour)
{
    // Works on a copy of the widget's palette, so its other colours stay as they were; QLabel
    // draws plain text in the WindowText colour.
    QPalette colours = widget.palette();
    colours.setColor(QPalette::WindowText, colour);
    widget.setPalette(colours);
}

QLabel *createLabel(const QString &name, const QString &caption, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A fixed-size, centred label that widens about its centre when its text is
// wider, so that a longer host name is never cut off.
void setCentredGeometry(QLabel &label, const QRect &design)
{
    // Measures the label as it stands, so its font and text must be set before the call.
    const int needed = QFontMetrics(label.font()).horizontalAdvance(label.text()) + 2;
    const int width = std::max(design.width(), needed);
    // For the design 207, 181, 219 x 16 the centre is x = 316. At 219 wide the left edge is 316 -
    // 109 = 207, as designed; a text needing 240 moves it to 316 - 119 = 197, and the label grows
    // on both sides.
    label.setGeometry(design.center().x() - (width - 1) / 2, design.y(), width, design.height());
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

} // namespace

// CustomizeWindowHint switches off the default title bar buttons, so the box has just those listed
// after it.
TAboutForm::TAboutForm(TMainForm &owner)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("등록 정보"));
    setFixedSize(529, 268);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    // Children given no font of their own, such as the memo, inherit this one.
    setFont(designFont(QStringLiteral("굴림"), 12));
    createComponents();
    // The links' errors go to the general error box, as the box's own do.
    SURLImage1->setErrorHandler(showGeneralError);
    SURLLabel2->setErrorHandler(showGeneralError);
    // The box opens also when translating it fails, translated as far as it got.
    reportingErrors([this] { FormCreate(); });
    // An explicit move before the first showing also keeps QDialog from placing the box over its
    // parent. The size is already final, because it was fixed above.
    placeCentred();
}

// In the window's order, which is also the order of the focus.
void TAboutForm::createComponents()
{
    Shell &shell = *m_owner.platform().shell;
    createDonatePicture(shell);
    createOkButton();
    createPanel();
    createLabels();
    createSiteLink(shell);
    createMemo();
}

void TAboutForm::createDonatePicture(Shell &shell)
{
    SURLImage1 = new TSURLImage(shell, this);
    SURLImage1->setObjectName(QStringLiteral("SURLImage1"));
    // The ratio is read once, here, and picks the drawing for the screen's pixel density; the
    // geometry below stays in logical pixels.
    SURLImage1->setPixmap(AboutFormArt::donateButton(devicePixelRatioF()));
    SURLImage1->setGeometry(QRect(QPoint(4, 232), AboutFormArt::DonateButtonSize));
    SURLImage1->Loaded();
    SURLImage1->setURL(MakerSite::donatePage());
    SURLImage1->setHint(donateHint);
}

void TAboutForm::createOkButton()
{
    btnOK = new QPushButton(DialogButtonIcons::ok(), QStringLiteral("확인"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // The right edge, 454 + 72 = 526, lines up with the panel's, 4 + 522.
    btnOK->setGeometry(454, 237, 72, 26);
    btnOK->setDefault(true);
    // Tab passes the button by, yet Enter still presses it because it is the dialog's default.
    btnOK->setFocusPolicy(Qt::ClickFocus);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// The panel and the picture on it.
void TAboutForm::createPanel()
{
    // Lowered outside, raised inside: an etched frame.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel2->setLineWidth(1);
    Panel2->setMidLineWidth(0);
    // Children of the panel are placed relative to this corner: the picture at 12, 12 stands at
    // 16, 16 in the dialog.
    Panel2->setGeometry(4, 4, 522, 226);

    Image1 = new Picture(QStringLiteral("Image1"), Panel2);
    Image1->setPixmap(AboutFormArt::cartoonFigure(devicePixelRatioF()));
    Image1->setGeometry(QRect(QPoint(12, 12), AboutFormArt::FigureSize));
}

// The product's name, its version and the rights notice, in fonts of their own.
void TAboutForm::createLabels()
{
    QFont title = designFont(QStringLiteral("Comic Sans MS"), 29, true);
    title.setItalic(true);
    Label1 = createLabel(QStringLiteral("Label1"), QStringLiteral("Kelvo LED"), title, Panel2);
    Label1->setGeometry(120, 10, 169, 40);
    setTextColour(*Label1, Qt::red);

    Label2 = createLabel(QStringLiteral("Label2"), QStringLiteral("v1.2"),
                         designFont(QStringLiteral("MS Sans Serif"), 13, true), Panel2);
    Label2->move(298, 29);
    // The label takes the size of its text, so a longer version grows to the right from x = 298,
    // clear of the title, which ends at 120 + 169 = 289.
    Label2->adjustSize();

    Label3 = createLabel(QStringLiteral("Label3"), rightsNotice,
                         designFont(QStringLiteral("MS Sans Serif"), 13), Panel2);
    // Centred on x = 316 within the panel, the same axis as the memo above it and the site link
    // below.
    setCentredGeometry(*Label3, QRect(207, 181, 219, 16));
}

void TAboutForm::createSiteLink(Shell &shell)
{
    SURLLabel2 = new TSURLLabel(shell, Panel2);
    SURLLabel2->setObjectName(QStringLiteral("SURLLabel2"));
    QFont link = designFont(QStringLiteral("MS Sans Serif"), 11, true);
    link.setUnderline(true);
    // Font and text both come before setCentredGeometry, which measures them; underline and bold
    // are part of that font.
    SURLLabel2->setFont(link);
    SURLLabel2->setText(MakerSite::host());
    // The centre is 248 + 68 = 316, and the top, 197, is where the rights notice ends: 181 + 16.
    setCentredGeometry(*SURLLabel2, QRect(248, 197, 137, 13));
    SURLLabel2->setNormalColor(QColor(0, 0, 128));
    SURLLabel2->setMouseDownColor(Qt::red);
    SURLLabel2->setMouseEnterColor(Qt::blue);
    SURLLabel2->setURL(MakerSite::host());
}

// Its text is set by FormCreate.
void TAboutForm::createMemo()
{
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(120, 51, 393, 126);
    Memo1->setReadOnly(true);
    // A scroll bar that is always there keeps the width for the text the same whether or not it
    // fits; with no horizontal bar, long lines wrap.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Needs the components in place, as it translates the children and writes to Memo1. An exception
// from the translation leaves this method before the memo's text is set; the constructor reports
// it and goes on.
void TAboutForm::FormCreate()
{
    // This call also settles and stores a language that is still unsettled, so the choice of memo
    // below reads the same language that the form was translated into.
    m_owner.ApplyLanguage(this);
    // Set after the translation, so it replaces whatever the language file gave the memo.
    Memo1->setPlainText((inKorean(m_owner.storage()) ? koreanMemo() : englishMemo())
                            .join(QLatin1Char('\n')));
}

void TAboutForm::placeCentred()
{
    move(centredOn(m_owner.platform().screen->primaryScreenGeometry(), size()).topLeft());
}

// The form is built anew for each opening, so a language chosen from the tray menu shows the next
// time the box is opened.
void executeAboutBox(TMainForm &mainForm)
{
    // Its result is not looked at.
    openOnce(AboutForm, [&mainForm] { return std::make_unique<TAboutForm>(mainForm); });
}
