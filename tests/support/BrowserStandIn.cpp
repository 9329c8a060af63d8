#include "BrowserStandIn.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

namespace {

// Appends its arguments as one line, and its session bus to the other log;
// the logs are named in the script itself so that no environment of the
// caller can redirect them. The bus comes first: a test waits for the address.
QByteArray script(const QString &log, const QString &busLog)
{
    return "#!/bin/sh\nprintf '%s\\n' \"${DBUS_SESSION_BUS_ADDRESS-}\" >> '" + busLog.toLocal8Bit() +
           "'\nprintf '%s\\n' \"$*\" >> '" + log.toLocal8Bit() + "'\n";
}

QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList read = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    read.removeLast(); // after the last line's end
    return read;
}

bool writeExecutable(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

BrowserStandIn::BrowserStandIn()
{
    if (!m_folder.isValid())
        return;
    m_log = m_folder.filePath(QStringLiteral("opened.log"));
    m_busLog = m_folder.filePath(QStringLiteral("buses.log"));
    const QString program = m_folder.filePath(QStringLiteral("xdg-open"));
    if (!writeExecutable(program, script(m_log, m_busLog)))
        return;
    qputenv("PATH", m_folder.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    qputenv("BROWSER", program.toLocal8Bit());
    m_valid = true;
}

QStringList BrowserStandIn::opened() const
{
    return lines(m_log);
}

QStringList BrowserStandIn::sessionBuses() const
{
    return lines(m_busLog);
}

QStringList BrowserStandIn::waitForOpened(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (opened().size() < count && !deadline.hasExpired())
        QTest::qWait(20);
    QTest::qWait(300);
    return opened();
}
