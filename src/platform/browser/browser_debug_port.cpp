/*
 * Picks the browser debugging port from the environment, else the default.
 */
#include "platform/browser/browser_debug_port.h"

namespace zl::platform {

std::optional<quint16> parsePort(const QString& text)
{
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    // Rejects 0 and anything above 65535, so "70000" yields nothing rather than wrapping.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

quint16 browserDebugPort()
{
    return parsePort(qEnvironmentVariable("ZEPHLANE_BROWSER_PORT")).value_or(DefaultBrowserDebugPort);
}

} // namespace zl::platform
