/*
 * Builds the pieces of the connection text: which interface to name, a caption saying what it is,
 * and one direction's total and rate lines. Language texts come through a function by key, lines
 * are joined with CR LF, and numbers come from a NumberTexts that a caller can keep across ticks.
 */
#include "traffic/connection_text.h"

#include "traffic/byte_format.h"

#include <algorithm>

namespace zl::traffic {

namespace {

// Every line break of the connection text is CR LF.
constexpr QLatin1StringView CrLf("\r\n");

struct TypeCaption {
    std::uint32_t type;
    const char* name;
    // When set, the interface's description follows the type name, each on a line of its own.
    bool withDescription;
};

// Types with a name of their own; any other type shows the language's "other type" text.
constexpr TypeCaption TypeCaptions[] = {
    {6, "Ethernet", true},  {9, "TokenRing", false}, {15, "FDDI", false},    {23, "PPP", false},
    {24, "Loopback", true}, {28, "SLIP", false},     {71, "Wireless", true}, {131, "Tunnel", false},
};

} // namespace

QString InterfaceCaption(const platform::InterfaceRow* first, const LanguageTextFunction& languageText)
{
    QString caption = languageText(QStringLiteral("Out3"));
    if (!first)
        return caption;
    caption += CrLf;
    for (const TypeCaption& known : TypeCaptions) {
        // The first matching type returns; an unknown type leaves the loop and gets the Pri5 text
        // after the line break, with no description.
        if (known.type != first->type)
            continue;
        caption += QLatin1StringView(known.name);
        if (known.withDescription)
            caption += CrLf + first->description + CrLf;
        return caption;
    }
    return caption + languageText(QStringLiteral("Pri5"));
}

const platform::InterfaceRow* carryingInterface(std::span<const platform::InterfaceRow> interfaces,
                                                std::uint32_t routeInterface)
{
    const auto routed = std::find_if(interfaces.begin(), interfaces.end(), [&](const platform::InterfaceRow& row) {
        // A route index of 0 means no default route and matches no row, even one whose own index
        // is 0.
        return routeInterface != 0 && row.index == routeInterface;
    });
    if (routed != interfaces.end())
        return &*routed;
    const auto up = std::find_if(interfaces.begin(), interfaces.end(), [](const platform::InterfaceRow& row) {
        return row.type != platform::if_type::Loopback && row.operStatus == platform::if_status::Operational;
    });
    if (up != interfaces.end())
        return &*up;
    return interfaces.empty() ? nullptr : &interfaces.front();
}

QString DirectionLines(const QString& heading, std::uint64_t total, std::uint64_t deltaBytes,
                       std::chrono::nanoseconds elapsed, const LanguageTextFunction& languageText,
                       const NumberTexts& numbers)
{
    const QString size = numbers.sizeText(static_cast<double>(total), languageText);
    const QString rate = withUnit(rateUnit(0), numbers.RateText(deltaBytes, elapsed), languageText);
    const QLatin1StringView between(" - ");
    QString text;
    // The exact final length, the closing full stop being the 1, so the appends below need no
    // further allocation.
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
