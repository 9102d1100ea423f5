/*
 * Keeps what the last sample's text is written from, and writes that text lazily. take copies the
 * named interface, the totals and the interval, and marks the text stale. connectionText writes
 * the text on its first call after that and returns the kept text until the next take. The text is
 * the caption, the received lines and the sent lines, joined by CR LF.
 */
#include "traffic/connection_text_writer.h"

#include <exception>
#include <utility>

namespace zl::traffic {

ConnectionTextWriter::ConnectionTextWriter(LanguageTextFunction languageText, const QLocale& locale)
    : m_languageText(std::move(languageText)), m_numbers(locale)
{
}

void ConnectionTextWriter::take(const TrafficSample& sample)
{
    const platform::InterfaceRow* shown = carryingInterface(sample.interfaces, sample.routeInterface);
    // Assigned over the kept row, whose storage then serves every tick.
    if (shown)
        m_reading.shown = *shown;
    else
        m_reading.shown.reset();
    m_reading.received = sample.bytesReceived;
    m_reading.sent = sample.bytesSent;
    m_reading.rate = sample.rate;
    // Marks the text stale; since m_written starts true, connectionText before any take returns
    // the empty text.
    m_written = false;
}

const QString& ConnectionTextWriter::connectionText() const
{
    // exchange marks the text written before trying, so a write that throws is not retried until
    // the next take.
    if (std::exchange(m_written, true))
        return m_text;
    // A text that cannot be written leaves the previous one, as a failing step of the tick does.
    try {
        const QString caption = InterfaceCaption(m_reading.shown ? &*m_reading.shown : nullptr, m_languageText);
        const QString received =
            DirectionLines(m_languageText(QStringLiteral("Out4")), m_reading.received, m_reading.rate.bytes.received,
                           m_reading.rate.elapsed, m_languageText, m_numbers);
        const QString sent = DirectionLines(m_languageText(QStringLiteral("Out5")), m_reading.sent,
                                            m_reading.rate.bytes.sent, m_reading.rate.elapsed, m_languageText, m_numbers);
        QString text;
        text.reserve(caption.size() + received.size() + sent.size() + 4);
        text += caption;
        text += QLatin1StringView("\r\n");
        text += received;
        text += QLatin1StringView("\r\n");
        text += sent;
        m_text = text;
    } catch (const std::exception& error) {
        qWarning("The connection text could not be written: %s", error.what());
    }
    return m_text;
}

} // namespace zl::traffic
