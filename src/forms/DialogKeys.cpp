/*
 * Gives a dialog one shortcut for Return and one for the keypad's Enter; the button is looked up
 * at each press, so the focus of that moment decides.
 */
#include "forms/DialogKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace {

QPushButton *buttonForEnter(QDialog &dialog)
{
    auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
    // The focus may lie in another window, whose button must stay unpressed.
    if (focused && dialog.isAncestorOf(focused))
        return focused;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->isDefault() && button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

void pressDefaultButtonOnEnter(QDialog &dialog)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Owned by the dialog, so the captured reference outlives neither.
        auto *shortcut = new QShortcut(QKeySequence(key), &dialog);
        QObject::connect(shortcut, &QShortcut::activated, &dialog, [&dialog] {
            QPushButton *button = buttonForEnter(dialog);
            if (button && button->isEnabled())
                button->click();
        });
    }
}
