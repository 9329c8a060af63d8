#include "platform/TrayHostWatcher.h"

#include <algorithm>

namespace {

// A burst ends with this much quiet; a burst that does not end is told
// this long after it began, and then again each time as long.
constexpr qint64 quietMs = 200;
constexpr qint64 longestWaitMs = 1000;

} // namespace

TrayHostWatcher::TrayHostWatcher(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        m_burst.invalidate();
        emit trayHostCreated();
    });
}

void TrayHostWatcher::announced()
{
    if (!m_burst.isValid())
        m_burst.start();
    const qint64 left = longestWaitMs - m_burst.elapsed();
    m_quiet.start(int(std::clamp(left, qint64(0), quietMs)));
}
