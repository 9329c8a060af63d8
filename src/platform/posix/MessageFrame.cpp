/*
 * Puts a message's length in front of it for sending and, on receipt, tells from the bytes so far
 * how many there must be.
 */
#include "platform/posix/MessageFrame.h"

#include <QtEndian>

namespace MessageFrame {

QByteArray encode(const QByteArray &message)
{
    QByteArray frame(headerSize, Qt::Uninitialized);
    qToBigEndian(quint32(message.size()), frame.data());
    return frame + message;
}

std::optional<qsizetype> frameSize(const QByteArray &received)
{
    if (received.size() < headerSize)
        return headerSize;
    const auto size = qsizetype(qFromBigEndian<quint32>(received.constData()));
    if (size > maxMessageSize)
        return std::nullopt;
    // A header of 00 00 00 05 gives 9.
    return headerSize + size;
}

} // namespace MessageFrame
