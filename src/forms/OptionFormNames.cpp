/*
 * Sets accessible names on the option dialog's controls, found by their object names. Most names
 * come from a fixed table with an English and a Korean column; the font list and the position
 * group borrow the text their labels show at the time of the call. A control that is not found is
 * passed over.
 */
#include "forms/OptionFormNames.h"

#include "controls/FlatButton.h"

#include <QLabel>
#include <QWidget>

namespace {

struct Name {
    const char *component;
    const char *english;
    const char *korean;
};

// The first column must equal the controls' object names; a misspelt one is skipped without a
// word.
const Name names[] = {
    {"seFontSize", "Font size", "폰트 크기"},
    {"cbCapsOnColor", "Caps Lock on-colour", "Caps Lock 켜짐 색"},
    {"cbNumOnColor", "Num Lock on-colour", "Num Lock 켜짐 색"},
    {"cbScrollOnColor", "Scroll Lock on-colour", "Scroll Lock 켜짐 색"},
    {"FlatButton1", "Top left", "왼쪽 위"},
    {"FlatButton2", "Top centre", "가운데 위"},
    {"FlatButton3", "Top right", "오른쪽 위"},
    {"FlatButton4", "Middle left", "왼쪽 가운데"},
    {"FlatButton5", "Centre", "가운데"},
    {"FlatButton6", "Middle right", "오른쪽 가운데"},
    {"FlatButton7", "Bottom left", "왼쪽 아래"},
    {"FlatButton8", "Bottom centre", "가운데 아래"},
    {"FlatButton9", "Bottom right", "오른쪽 아래"},
};

// The label's text as it shows, without its accelerator marks.
QString shownText(const QWidget &form, const char *label)
{
    const auto *found = form.findChild<QLabel *>(QLatin1String(label));
    // Works on a copy, so the label keeps its marks: "&Font" gives "Font". A missing label gives
    // an empty name.
    return found ? found->text().remove(QLatin1Char('&')) : QString();
}

void name(QWidget &form, const char *component, const QString &text)
{
    if (auto *control = form.findChild<QWidget *>(QLatin1String(component)))
        control->setAccessibleName(text);
}

} // namespace

void nameOptionControls(QWidget &form, bool korean)
{
    // The Korean column is UTF-8, which a Latin-1 conversion would garble.
    for (const Name &entry : names)
        name(form, entry.component, QString::fromUtf8(korean ? entry.korean : entry.english));
    name(form, "cbFontName", shownText(form, "lblFont"));
    // The position buttons' group is the picture of the screen behind them.
    if (const auto *button = form.findChild<FlatButton *>(QStringLiteral("FlatButton1")); button && button->group())
        button->group()->setAccessibleName(shownText(form, "lblLedPosition"));
}
