/*
 * Decides whether a browser window is closed as a pop-up by chaining small tests: an opener and a
 * non-exempt address, then an HTML document, then no toolbar shown.
 */
#include "popup/popup_rule.h"

namespace zl::popup {

bool isExemptAddress(const QString& address)
{
    return address.startsWith(OwnSitePrefix, Qt::CaseSensitive) ||
           address.startsWith(AdvertisingPrefix, Qt::CaseSensitive);
}

bool isCandidate(const QString& address, bool hasOpener)
{
    return hasOpener && !isExemptAddress(address);
}

bool isHtmlDocument(const QString& mimeType)
{
    return mimeType == QLatin1StringView("text/html");
}

bool showsToolbar(std::optional<bool> toolbar)
{
    return toolbar.value_or(true);
}

bool shouldClose(const WindowFacts& facts)
{
    // The && chain stops at the first false test, so the MIME type and toolbar matter only for
    // candidates.
    return isCandidate(facts.address, facts.hasOpener) && isHtmlDocument(facts.mimeType) &&
           !showsToolbar(facts.toolbar);
}

} // namespace zl::popup
