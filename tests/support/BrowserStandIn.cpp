#include "BrowserStandIn.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

namespace {

// Appends its arguments as one line; the log is named in the script itself
// so that no environment of the caller can redirect it.
QByteArray script(const QString &log)
{
    return "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log.toLocal8Bit() + "'\n";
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
    const QString program = m_folder.filePath(QStringLiteral("xdg-open"));
    if (!writeExecutable(program, script(m_log)))
        return;
    qputenv("PATH", m_folder.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    qputenv("BROWSER", program.toLocal8Bit());
    m_valid = true;
}

QStringList BrowserStandIn::opened() const
{
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList BrowserStandIn::waitForOpened(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (opened().size() < count && !deadline.hasExpired())
        QTest::qWait(20);
    QTest::qWait(300);
    return opened();
}
