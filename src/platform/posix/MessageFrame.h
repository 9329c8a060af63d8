#pragma once

#include <QByteArray>

#include <optional>

// An instance message on the wire: its length as four bytes, most significant
// first, then the message itself. A sender cut short is told apart from a
// short message this way.
namespace MessageFrame {

constexpr qsizetype headerSize = 4;
// The longest single argument Linux passes to a program.
constexpr qsizetype maxMessageSize = 128 * 1024;

QByteArray encode(const QByteArray &message);

// The size that `received`, the start of a frame, must reach: the header's
// until the header is whole, then the frame's as the header announces it.
// Nothing when the header announces more than maxMessageSize.
std::optional<qsizetype> frameSize(const QByteArray &received);

} // namespace MessageFrame
