#include "traffic/connection_text.h"

#include "traffic/byte_format.h"
#include "traffic/network_interface.h"

namespace zl::traffic {

namespace {

constexpr QLatin1StringView CrLf("\r\n");

struct TypeCaption {
    std::int32_t type;
    const char* name;
    bool withDescription;
};

// Types with a name of their own; any other type shows the language's "other type" text.
constexpr TypeCaption TypeCaptions[] = {
    {6, "Ethernet", true},  {9, "TokenRing", false}, {15, "FDDI", false},    {23, "PPP", false},
    {24, "Loopback", true}, {28, "SLIP", false},     {71, "Wireless", true}, {131, "Tunnel", false},
};

} // namespace

QString InterfaceCaption(const CInterface* first, const LanguageTextFunction& LanguageText)
{
    QString caption = LanguageText(QStringLiteral("Out3"));
    if (!first)
        return caption;
    caption += CrLf;
    for (const TypeCaption& known : TypeCaptions) {
        if (known.type != first->InterfaceType)
            continue;
        caption += QLatin1StringView(known.name);
        if (known.withDescription)
            caption += CrLf + first->InterfaceDescription + CrLf;
        return caption;
    }
    return caption + LanguageText(QStringLiteral("Pri5"));
}

QString DirectionLines(const QString& heading, std::uint64_t total, std::uint64_t deltaBytes, const QLocale& locale)
{
    return heading + CrLf + CalSize(static_cast<double>(total), locale) + " - " + RateText(deltaBytes, locale) +
           " kb/s.";
}

} // namespace zl::traffic
