#include "platform/wayland/KernelLeds.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Often enough that a keyboard just plugged in shows its LEDs soon; a look
// at the folder costs a few system calls.
constexpr qint64 rescanIntervalMs = 3000;

const char *const ledNames[] = {"capslock", "numlock", "scrolllock"};

// The value in a brightness file, or nothing when the LED is gone.
std::optional<bool> litFrom(int fd)
{
    char text[16];
    const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
    if (length <= 0)
        return std::nullopt;
    text[length] = '\0';
    return std::strtol(text, nullptr, 10) != 0;
}

} // namespace

KernelLeds::KernelLeds(QString root) : m_root(std::move(root))
{
    rescan();
}

std::optional<bool> KernelLeds::isOn(LockKey key)
{
    rescanIfDue();
    bool lost = false;
    std::optional<bool> on = read(key, lost);
    if (lost) {
        // A keyboard went away: read from the ones that are left.
        rescan();
        on = read(key, lost);
    }
    return on;
}

std::optional<bool> KernelLeds::read(LockKey key, bool &lost) const
{
    std::optional<bool> on;
    for (const UniqueFd &file : m_files[std::size_t(key)]) {
        if (const std::optional<bool> lit = litFrom(file.get()))
            on = on.value_or(false) || *lit;
        else
            lost = true;
    }
    return on;
}

void KernelLeds::rescanIfDue()
{
    if (m_sinceScan.elapsed() >= rescanIntervalMs)
        rescan();
}

void KernelLeds::rescan()
{
    m_sinceScan.start();
    for (auto &files : m_files)
        files.clear();
    static const QRegularExpression name(QStringLiteral("^input\\d+::(capslock|numlock|scrolllock)$"));
    const QStringList entries = QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        for (std::size_t key = 0; key < m_files.size(); ++key) {
            if (match.capturedView(1) != QLatin1String(ledNames[key]))
                continue;
            const QByteArray path = QFile::encodeName(m_root + '/' + entry + QStringLiteral("/brightness"));
            UniqueFd file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
            if (file.valid())
                m_files[key].push_back(std::move(file));
        }
    }
}
