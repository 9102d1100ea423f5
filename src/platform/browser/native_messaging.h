#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace zl::platform {

// The browsers' framing of messages to and from a native host, which the program's channel uses too: a
// 32-bit length in the machine's byte order, then that many bytes of UTF-8 JSON. The extension's reports
// are small; anything longer than this is refused.
inline constexpr qsizetype MaxMessageBytes = 64 * 1024;

QByteArray frameMessage(const QByteArray& json);

// Cuts a stream into messages. A length of zero or above the bound breaks the stream for good: what
// follows cannot be told apart from a message's inside.
class FrameReader {
public:
    void append(QByteArrayView bytes);
    // The next whole message, if one has arrived.
    std::optional<QByteArray> next();
    bool broken() const { return m_broken; }
    qsizetype buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    bool m_broken = false;
};

} // namespace zl::platform
