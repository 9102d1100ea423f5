#pragma once

#include "stores/web_addresses.h"

#include <QLatin1StringView>
#include <QString>
#include <optional>

namespace zl::popup {

// Pages that may open windows of their own: the program's web site and its advertising server's folder.
inline constexpr QLatin1StringView OwnSitePrefix = stores::ProductSite;
inline constexpr QLatin1StringView AdvertisingPrefix = stores::AdvertisingFolder;

// Height in pixels of a browser window's frame above and below its page. A window without a toolbar
// keeps only its title bar (35 pixels, with or without a desktop); one with a toolbar adds the tab strip
// and the address bar (87 without a desktop, 91 under a window manager). The boundary sits about halfway,
// so that a scroll bar or an info bar does not tip it.
inline constexpr int ToolbarFrameHeight = 61;

// What is known about one browser window when its address is committed.
struct WindowFacts {
    QString address;
    bool hasOpener = false;         // another browser window opened it and can still reach it
    QString mimeType;               // of the shown document
    std::optional<int> frameHeight; // nothing when the window's size cannot be read
};

// An exact, case-sensitive comparison of the address's start with either exempt prefix.
bool isExemptAddress(const QString& address);

// A window that may be closed, before its look is known: opened by another window, not exempt.
bool isCandidate(const QString& address, bool hasOpener);

bool isHtmlDocument(const QString& mimeType);

// A window whose frame cannot be measured counts as showing its toolbar, so it is never closed.
bool showsToolbar(std::optional<int> frameHeight);

// The whole rule: a candidate showing an HTML document without a toolbar is closed.
bool shouldClose(const WindowFacts& facts);

} // namespace zl::popup
