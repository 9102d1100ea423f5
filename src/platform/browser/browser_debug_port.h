#pragma once

#include <QString>
#include <optional>

namespace zl::platform {

// The debugging port given by the environment variable ZEPHLANE_BROWSER_PORT when it holds a port
// number, otherwise 9222.
inline constexpr quint16 DefaultBrowserDebugPort = 9222;
quint16 browserDebugPort();
std::optional<quint16> parsePort(const QString& text);

// How long the blocker waits before it looks for the browser again.
inline constexpr int BrowserRetryIntervalMs = 3000;

} // namespace zl::platform
