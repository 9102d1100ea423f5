/*
 * Frames outgoing JSON behind a 32-bit length in the machine's byte order, and cuts incoming bytes
 * back into whole messages, refusing lengths outside the bound.
 */
#include "platform/browser/native_messaging.h"

#include <cstdint>
#include <cstring>

namespace zl::platform {

QByteArray frameMessage(const QByteArray& json)
{
    const auto length = static_cast<std::uint32_t>(json.size());
    QByteArray frame(sizeof length, Qt::Uninitialized);
    std::memcpy(frame.data(), &length, sizeof length);
    return frame + json;
}

void FrameReader::append(QByteArrayView bytes)
{
    // Bytes after a break are thrown away.
    if (!m_broken)
        m_buffer.append(bytes);
}

std::optional<QByteArray> FrameReader::next()
{
    std::uint32_t length = 0;
    // With fewer than four bytes buffered the length is not yet known.
    if (m_broken || m_buffer.size() < qsizetype(sizeof length))
        return std::nullopt;
    std::memcpy(&length, m_buffer.constData(), sizeof length);
    if (length == 0 || length > MaxMessageBytes) {
        m_broken = true;
        m_buffer.clear();
        return std::nullopt;
    }
    const qsizetype end = qsizetype(sizeof length) + length;
    if (m_buffer.size() < end)
        return std::nullopt;
    QByteArray message = m_buffer.mid(sizeof length, length);
    // Only this message is removed: four length bytes and a body of 10, followed by 3 more bytes,
    // yield the 10 and keep the 3.
    m_buffer.remove(0, end);
    return message;
}

} // namespace zl::platform
