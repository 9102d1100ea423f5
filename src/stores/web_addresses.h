#pragma once

#include <QLatin1StringView>

namespace zl::stores {

// The web addresses the program opens or trusts, kept together so that moving a site is one edit.
// Until real sites exist they stand on the reserved ".example" domain, so nothing is ever fetched
// from someone else's server.

// The product's web site: the About box's link label shows and opens it; "links.html" and
// "translator.asp" sit at its root.
inline constexpr QLatin1StringView ProductSite("http://www.zephlane.example/");
inline constexpr QLatin1StringView LinksPage("http://www.zephlane.example/links.html");
inline constexpr QLatin1StringView TranslatorPage("http://www.zephlane.example/translator.asp");

// The folder of the product's advertising server, whose pages may open windows of their own.
inline constexpr QLatin1StringView AdvertisingFolder("http://ads.zephlane.example/admanager/");

// The two partners whose banners the About box shows.
inline constexpr QLatin1StringView FirstPartnerSite("http://www.first-partner.example/");
inline constexpr QLatin1StringView SecondPartnerSite("http://www.second-partner.example/");

} // namespace zl::stores
