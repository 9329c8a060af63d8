#pragma once

#include <QDialog>
#include <QEvent>
#include <QWindow>

#include <memory>
#include <optional>

// The steps of a command that opens a dialog at most once: if the dialog is
// open (`reference` set), restore it if minimised, give it the focus and
// return nothing; else make
// one with `create`, keep it in `reference`, show it modally to its owner and
// give its result. The dialog is destroyed and the reference cleared however
// the run ends, an error included, so no later command reaches a destroyed
// dialog. Modal to the owner only: the tray icons and their menu stay live.
// Closed, a dialog stops counting as a window of its owner. The toolkit
// destroys a closed dialog's window at once, and while another dialog of the
// same owner is still modal it would take the closed one for a window that
// dialog blocks and try to hand the focus to the owner, which takes none.
class ReleaseOwnerWhenClosed : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window the window manager hides (minimised) comes back.
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            if (QWindow *window = static_cast<QWidget *>(watched)->windowHandle())
                window->setTransientParent(nullptr);
        }
        return false;
    }
};

template <typename Dialog, typename Create>
std::optional<int> openOnce(Dialog *&reference, Create &&create)
{
    if (reference) {
        // Minimised it would stay out of reach: there is no taskbar entry.
        reference->setWindowState(reference->windowState() & ~Qt::WindowMinimized);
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
    dialog->installEventFilter(new ReleaseOwnerWhenClosed(dialog.get()));
    dialog->setWindowModality(Qt::WindowModal);
    return dialog->exec();
}
