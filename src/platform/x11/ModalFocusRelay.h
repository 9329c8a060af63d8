#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

// Gives the focus to the open modal dialog when the window manager focuses a
// window that dialog blocks. With two dialogs modal to the same main window
// (the about box over the options dialog), Qt's own relay picks the main
// window, which takes no focus: the focus stayed on the blocked dialog and
// the toolkit warned on standard error at each such focus change.
class ModalFocusRelay final : private QAbstractNativeEventFilter {
public:
    ModalFocusRelay();
    ~ModalFocusRelay() override;
    ModalFocusRelay(const ModalFocusRelay &) = delete;
    ModalFocusRelay &operator=(const ModalFocusRelay &) = delete;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

    std::uint32_t m_protocols = 0;
    std::uint32_t m_takeFocus = 0;
    std::uint32_t m_activeWindow = 0;
};
