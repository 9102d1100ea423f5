#include "traffic/connection_text.h"

#include "platform/network/interface_table.h"
#include "traffic/byte_format.h"
#include "traffic/network_interfaces.h"

#include <algorithm>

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

QString InterfaceCaption(const NetworkInterface* first, const LanguageTextFunction& LanguageText)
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

const NetworkInterface* carryingInterface(const NetworkInterfaces& interfaces, std::uint32_t routeInterface)
{
    const auto routed = std::find_if(interfaces.begin(), interfaces.end(), [&](const NetworkInterface& row) {
        return routeInterface != 0 && static_cast<std::uint32_t>(row.InterfaceIndex) == routeInterface;
    });
    if (routed != interfaces.end())
        return &*routed;
    const auto up = std::find_if(interfaces.begin(), interfaces.end(), [](const NetworkInterface& row) {
        return row.InterfaceType != static_cast<std::int32_t>(platform::if_type::Loopback) &&
               row.OperationalStatus == static_cast<std::int32_t>(platform::if_status::Operational);
    });
    if (up != interfaces.end())
        return &*up;
    return interfaces.Count() > 0 ? &interfaces.Item(1) : nullptr;
}

QString DirectionLines(const QString& heading, std::uint64_t total, std::uint64_t deltaBytes,
                       std::chrono::nanoseconds elapsed, const LanguageTextFunction& LanguageText,
                       const NumberTexts& numbers)
{
    const QString size = numbers.CalSize(static_cast<double>(total), LanguageText);
    const QString rate = withUnit(rateUnit(0), numbers.RateText(deltaBytes, elapsed), LanguageText);
    const QLatin1StringView between(" - ");
    QString text;
    text.reserve(heading.size() + CrLf.size() + size.size() + between.size() + rate.size() + 1);
    text += heading;
    text += CrLf;
    text += size;
    text += between;
    text += rate;
    text += u'.';
    return text;
}

} // namespace zl::traffic
