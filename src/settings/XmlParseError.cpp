/*
 * Puts the line into what() and also keeps both parts for callers that word their own message.
 */
#include "settings/XmlParseError.h"

XmlParseError::XmlParseError(int line, const QString &fault)
    : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(fault).toStdString()),
      m_line(line), m_fault(fault)
{
}
