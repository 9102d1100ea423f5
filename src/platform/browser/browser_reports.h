#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace zl::platform {

// What the browser extension reports, tab by tab. A tab is the browser's own number for it.

// A top-level document has started: its address, whether its page can reach the window that opened it,
// its type, and whether its window was created without a toolbar.
struct PageReport {
    qint64 tab = 0;
    QString address;
    bool opener = false;
    QString type;
    bool popup = false;
};

// Something happened to a tab's page: a navigation started, a load ended (or failed), the tab went.
struct TabEvent {
    enum class Kind { Navigating, Loaded, Gone };
    Kind kind;
    qint64 tab = 0;
};

using BrowserReport = std::variant<PageReport, TabEvent>;

// The longest address and document type taken from a report; longer ones are cut. The rule compares only
// an address's start with short prefixes; a type and subtype have at most 127 characters each.
inline constexpr qsizetype MaxReportedAddress = 2048;
inline constexpr qsizetype MaxReportedType = 255;

// Nothing when the message is not one of the reports: not a JSON object, a field missing or of the wrong
// kind, a tab number that is not a whole number from 0 to 2^31 - 1.
std::optional<BrowserReport> parseBrowserReport(const QByteArray& json);

// The program's one command: close the tab.
QByteArray closeCommand(qint64 tab);
std::optional<qint64> parseCloseCommand(const QByteArray& json);

// What the host tells the extension of the program: there, or not (then nothing is closed).
QByteArray programPresence(bool present);

} // namespace zl::platform
