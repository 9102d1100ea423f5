/*
 * Exports the factory that the on-demand loader resolves by symbol: it builds a window source for
 * the port and hands it the probe failure reasons already logged.
 */
#include "platform/browser/devtools_browser_windows.h"
#include "platform/browser/on_demand_browser_windows.h"

// The entry of the module that OnDemandBrowserWindows loads.
extern "C" Q_DECL_EXPORT zl::platform::BrowserWindows* zephlaneCreateBrowserWindows(quint16 port,
                                                                                    const QStringList& told)
{
    auto* windows = new zl::platform::DevToolsBrowserWindows(port);
    windows->setTold(told);
    return windows;
}

// Stops the build if this export ever differs from the signature the loader casts the symbol to.
static_assert(std::is_same_v<decltype(zephlaneCreateBrowserWindows), zl::platform::CreateBrowserWindows>);
