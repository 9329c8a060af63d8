#include "lang/ComponentTexts.h"

#include "controls/Action.h"
#include "controls/MenuItem.h"
#include "controls/Picture.h"
#include "controls/SImage.h"
#include "controls/ShadowLabel.h"
#include "lang/Hint.h"
#include "lang/LanguageValue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <typeinfo>

namespace {

// What "text" is for each kind of widget; a widget of no such kind has none.
void setWidgetText(QWidget &widget, const QString &text)
{
    if (auto *label = qobject_cast<ShadowLabel *>(&widget)) {
        label->setCaption(text);
    } else if (auto *label = qobject_cast<QLabel *>(&widget)) {
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(&widget)) {
        button->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(&widget)) {
        group->setTitle(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(&widget)) {
        edit->setText(text);
    } else if (auto *spin = qobject_cast<QSpinBox *>(&widget)) {
        // The text of a number edit is its number.
        bool isNumber = false;
        const int number = text.trimmed().toInt(&isNumber);
        if (isNumber)
            spin->setValue(number);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(&widget)) {
        memo->setPlainText(text);
    } else if (auto *memo = qobject_cast<QTextEdit *>(&widget)) {
        memo->setPlainText(text);
    } else if (auto *list = qobject_cast<QComboBox *>(&widget)) {
        // Our colour and font lists: the text is the chosen item's.
        list->setCurrentText(text);
    }
}

// Only a combo box of the toolkit's own class; ours that derive from it are
// other widgets.
bool isPlainComboBox(const QObject &component)
{
    return typeid(component) == typeid(QComboBox);
}

// Our pictures, the link pictures among them.
bool isPicture(const QObject &component)
{
    return qobject_cast<const Picture *>(&component) || qobject_cast<const TSImage *>(&component);
}

} // namespace

void applyTexts(QObject &component, const LanguageValue &texts)
{
    if (auto *action = qobject_cast<Action *>(&component)) {
        action->setText(texts.caption);
        action->setHint(texts.hint);
    } else if (isPlainComboBox(component)) {
        auto &list = static_cast<QComboBox &>(component);
        list.clear();
        list.addItems(texts.caption.split(u'\n'));
    } else if (auto *item = qobject_cast<MenuItem *>(&component)) {
        item->setCaption(texts.caption);
    } else if (isPicture(component)) {
        setHint(component, texts.caption);
    } else if (auto *widget = qobject_cast<QWidget *>(&component)) {
        setWidgetText(*widget, texts.caption);
        setHint(component, texts.hint);
    }
}
