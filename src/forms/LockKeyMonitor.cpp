#include "forms/LockKeyMonitor.h"

#include "controls/ColorValue.h"
#include "controls/ImageList.h"
#include "controls/ShadowLabel.h"
#include "controls/TrayIcon.h"
#include "forms/SingleErrorBox.h"
#include "platform/Keyboard.h"
#include "settings/FormStorage.h"
#include "settings/Language.h"

#include <QPointer>
#include <QTimer>

namespace {

// Clears the busy flag however a tick ends.
class BusyScope {
public:
    explicit BusyScope(bool &busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &m_busy;
};

} // namespace

LockKeyMonitor::LockKeyMonitor(const KeyBindings &keys, Keyboard &keyboard,
                               const FormStorage &store, const ImageList &pictures, QObject *parent)
    : QObject(parent), m_keys(keys), m_keyboard(keyboard), m_store(store), m_pictures(pictures)
{
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(300);
    m_errors = new SingleErrorBox(this);
    connect(Timer2, &QTimer::timeout, this,
            [this] { m_errors->reportingErrors([this] { Timer2Timer(); }); });
}

// Where the keyboard reports every change, a tick runs on each one and none
// while nothing changes; the first one shows every key at once. Elsewhere
// Timer2 polls.
void LockKeyMonitor::start()
{
    m_busy = false;
    // The keyboard may outlive the monitor and still have a notice on its way.
    const QPointer<LockKeyMonitor> monitor(this);
    const auto notice = [monitor] {
        if (monitor)
            monitor->keyboardChanged();
    };
    if (!m_keyboard.watchChanges(notice)) {
        Timer2->start();
        return;
    }
    keyboardChanged();
}

void LockKeyMonitor::keyboardChanged()
{
    // A change that comes while a tick runs a nested loop gets a tick of its
    // own once that one ends: no later poll would catch it.
    if (m_busy) {
        m_changedWhileBusy = true;
        return;
    }
    do {
        m_changedWhileBusy = false;
        m_errors->reportingErrors([this] { Timer2Timer(); });
    } while (m_changedWhileBusy);
}

void LockKeyMonitor::Timer2Timer()
{
    if (m_busy)
        return;
    const BusyScope busy(m_busy);
    for (auto binding = m_keys.rbegin(); binding != m_keys.rend(); ++binding)
        showKeyState(*binding);
}

void LockKeyMonitor::showKeyState(const KeyBinding &binding)
{
    const bool on = m_keyboard.keyState(binding.key) != 0;
    const int shown = on ? KeyShown::on : KeyShown::off;
    if (binding.trayIcon->tag() == shown)
        return;
    binding.trayIcon->setTag(shown);
    binding.label->setFontColor(on ? colorFromValue(m_store.read(binding.stored.onColor))
                                   : QColor(Qt::black));
    binding.trayIcon->setIcon(m_pictures.icon(binding.pictureBase + shown));
    sayKeyState(binding);
}

void LockKeyMonitor::sayKeyStates()
{
    for (const KeyBinding &binding : m_keys)
        sayKeyState(binding);
}

// The state shown, in the language in force, for screen readers and hosts.
void LockKeyMonitor::sayKeyState(const KeyBinding &binding)
{
    const int shown = binding.trayIcon->tag();
    if (shown != KeyShown::on && shown != KeyShown::off)
        return;
    const bool korean = inKorean(m_store);
    if (shown == KeyShown::on)
        binding.trayIcon->setStateText(korean ? QStringLiteral("켜짐") : QStringLiteral("On"));
    else
        binding.trayIcon->setStateText(korean ? QStringLiteral("꺼짐") : QStringLiteral("Off"));
}
