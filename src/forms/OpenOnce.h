#pragma once

#include <QDialog>

#include <memory>
#include <optional>

// The steps of a command that opens a dialog at most once: if the dialog is
// open (`reference` set), give it the focus and return nothing; else make
// one with `create`, keep it in `reference`, show it modally to its owner and
// give its result. The dialog is destroyed and the reference cleared however
// the run ends, an error included, so no later command reaches a destroyed
// dialog. Modal to the owner only: the tray icons and their menu stay live.
template <typename Dialog, typename Create>
std::optional<int> openOnce(Dialog *&reference, Create &&create)
{
    if (reference) {
        reference->raise();
        reference->activateWindow();
        return std::nullopt;
    }
    struct Forget {
        Dialog *&reference;
        ~Forget() { reference = nullptr; }
    } forget{reference};
    const std::unique_ptr<Dialog> dialog = create();
    reference = dialog.get();
    dialog->setWindowModality(Qt::WindowModal);
    return dialog->exec();
}
