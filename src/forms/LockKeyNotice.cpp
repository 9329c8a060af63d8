/*
 * Builds the text that explains why a lock key cannot be switched and shows it in a box that does
 * not block. Both ways of telling end in the same routine, which keeps one flag per reason, so a
 * reason told at start is not told again on a later click. The text is made afresh from the
 * reason, the key, the language and the program's path.
 */
#include "forms/LockKeyNotice.h"

#include "platform/xdg/DesktopEntry.h"

#include <QMessageBox>
#include <QStandardPaths>

namespace {

// Indexed by the number of the LockKey, so the two orders must agree.
const char *const keyNames[] = {"Caps Lock", "Num Lock", "Scroll Lock"};

// The lines of a menu entry that grants the program KDE Plasma's lock-key
// interfaces.
QString grantingEntry(const QString &programPath)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Kelvo LED\nExec=%1\n"
                          "X-KDE-Wayland-Interfaces=org_kde_kwin_keystate,org_kde_kwin_fake_input")
        .arg(DesktopEntry::execLine(programPath));
}

QString entryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

} // namespace

QString LockKeyNotice::text(LockControl why, LockKey key, bool korean, const QString &programPath)
{
    const QString name = QLatin1String(keyNames[std::size_t(key)]);
    if (why == LockControl::NotOffered) {
        return korean ? QStringLiteral("이 데스크톱에서는 프로그램이 %1 키를 켜거나 끌 수 없습니다. "
                                       "키보드의 키를 직접 누르십시오. Kelvo LED는 키의 상태를 "
                                       "계속 보여 줍니다.")
                              .arg(name)
                        : QStringLiteral("This desktop lets no program switch %1. Press the key on "
                                         "the keyboard; Kelvo LED goes on showing its state.")
                              .arg(name);
    }
    // The path is only shown to the user; nothing is written there.
    const QString file = entryFolder() + QStringLiteral("/kelvo-led.desktop");
    // Both markers are filled in one call, so a percent sign in the file's path is not taken for a
    // marker.
    return korean ? QStringLiteral("KDE Plasma는 메뉴 항목이 허락한 프로그램에만 잠금 키의 상태를 "
                                   "알려 주고 키를 켜고 끄게 합니다. Kelvo LED를 설치하거나, "
                                   "다음 줄을 %1 파일에 저장한 뒤 Kelvo LED를 다시 시작하십시오.\n\n%2\n\n"
                                   "그때까지는 Wayland 창에 포커스가 있는 동안 표시되는 상태가 "
                                   "늦을 수 있습니다.")
                        .arg(file, grantingEntry(programPath))
                  : QStringLiteral("KDE Plasma tells the lock keys' state, and lets them be "
                                   "switched, only to programs that their menu entry grants it. "
                                   "Install Kelvo LED, or save these lines as %1 and start "
                                   "Kelvo LED again:\n\n%2\n\nUntil then the state shown can lag "
                                   "behind while a Wayland window has the focus.")
                        .arg(file, grantingEntry(programPath));
}

void LockKeyNotice::tell(LockControl why, LockKey key, bool korean, QWidget *parent)
{
    // Available also lands on the second flag here, but the return below comes before the flag is
    // set.
    bool &told = why == LockControl::NotGranted ? m_toldNotGranted : m_toldNotOffered;
    if (why == LockControl::Available || told)
        return;
    // Set before the box opens, so further clicks while it is open add no second box.
    told = true;
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Kelvo LED"),
                                text(why, key, korean, m_programFile), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("LockKeyNotice"));
    // Nothing keeps a pointer to the box: it deletes itself when closed, or goes with its parent.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->show();
}

void LockKeyNotice::tellAtStart(LockControl why, bool korean, QWidget *parent)
{
    // The text for this reason names no key, so Caps only fills the parameter. NotOffered is left
    // untold, and a later click can still report it.
    if (why == LockControl::NotGranted)
        tell(why, LockKey::Caps, korean, parent);
}
