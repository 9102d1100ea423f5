#pragma once

#include "traffic/byte_format.h"
#include "traffic/connection_text.h"
#include "traffic/traffic_sample.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace zl::traffic {

// The connection text of the last sample taken: what the interface of the default route is, the totals and the
// rates. It is written when first asked for after a sample: a window hidden in the tray asks for none and so
// writes none.
class ConnectionTextWriter {
public:
    explicit ConnectionTextWriter(LanguageTextFunction languageText, const QLocale& locale = QLocale());

    // Keeps what the sample's text is written from, without writing it.
    void take(const TrafficSample& sample);
    // The text of the last sample taken; empty before the first.
    const QString& connectionText() const;

private:
    // What the last sample's text is written from; the named interface is a copy, as the sample's rows are
    // read again at the next tick.
    struct Reading {
        std::optional<platform::InterfaceRow> shown;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        Interval rate;
    };

    LanguageTextFunction m_languageText;
    NumberTexts m_numbers;
    Reading m_reading;
    mutable bool m_written = true;
    mutable QString m_text;
};

} // namespace zl::traffic
