#pragma once

#include "stores/web_addresses.h"

#include <QLatin1StringView>
#include <QString>
#include <optional>

namespace zl::popup {

// Pages that may open windows of their own: the program's web site and its advertising server's folder.
inline constexpr QLatin1StringView OwnSitePrefix = stores::ProductSite;
inline constexpr QLatin1StringView AdvertisingPrefix = stores::AdvertisingFolder;

// What is known about one browser window when its address is committed.
struct WindowFacts {
    QString address;
    bool hasOpener = false;      // another browser window opened it and can still reach it
    QString mimeType;            // of the shown document
    std::optional<bool> toolbar; // nothing when the browser does not tell
};

// An exact, case-sensitive comparison of the address's start with either exempt prefix.
bool isExemptAddress(const QString& address);

// A window that may be closed, before its look is known: opened by another window, not exempt.
bool isCandidate(const QString& address, bool hasOpener);

bool isHtmlDocument(const QString& mimeType);

// A window whose toolbar the browser does not tell of counts as showing it, so it is never closed.
bool showsToolbar(std::optional<bool> toolbar);

// The whole rule: a candidate showing an HTML document without a toolbar is closed.
bool shouldClose(const WindowFacts& facts);

} // namespace zl::popup
