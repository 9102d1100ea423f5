#include "traffic/connection_text.h"
#include "traffic/graph_scale.h"
#include "traffic/interface_reader.h"
#include "support/qt_printers.h"
#include "support/shipped_language_texts.h"

#include <gtest/gtest.h>

using namespace zl;
using namespace zl::traffic;

namespace {

// Language texts that name their key, so that the caption shows which texts it took.
QString keyText(const QString& key)
{
    // For example, the key "Out3" gives "<Out3>".
    return "<" + key + ">";
}

// Only the type and the description are set; every other field keeps its default.
platform::InterfaceRow interfaceOf(std::uint32_t type)
{
    platform::InterfaceRow row;
    row.type = type;
    row.description = "Acme NIC";
    return row;
}

} // namespace

TEST(InterfaceCaption, DependsOnTheType)
{
    // Ethernet, Loopback and Wireless captions add the description and a trailing "\r\n". The
    // other named types add their name alone, and type 1 gives the same text as an unknown type.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {1, "<Out3>\r\n<Pri5>"},
        {6, "<Out3>\r\nEthernet\r\nAcme NIC\r\n"},
        {9, "<Out3>\r\nTokenRing"},
        {15, "<Out3>\r\nFDDI"},
        {23, "<Out3>\r\nPPP"},
        {24, "<Out3>\r\nLoopback\r\nAcme NIC\r\n"},
        {28, "<Out3>\r\nSLIP"},
        {71, "<Out3>\r\nWireless\r\nAcme NIC\r\n"},
        {131, "<Out3>\r\nTunnel"},
        // Any other type is shown as "other", so the caption is rebuilt on every tick.
        {37, "<Out3>\r\n<Pri5>"},
        {0, "<Out3>\r\n<Pri5>"},
    };
    for (const auto& [type, caption] : cases) {
        const platform::InterfaceRow row = interfaceOf(type);
        EXPECT_EQ(InterfaceCaption(&row, keyText).toStdString(), caption) << type;
    }
}

TEST(InterfaceCaption, WithoutAnInterfaceIsTheHeadingAlone)
{
    // With a null row only the heading text "Out3" appears.
    EXPECT_EQ(InterfaceCaption(nullptr, keyText), "<Out3>");
}

TEST(InterfaceCaption, ReadsTheOtherTypeTextOnlyWhenItShowsIt)
{
    QStringList read;
    const auto recording = [&](const QString& key) {
        read << key;
        return key;
    };
    const platform::InterfaceRow ethernet = interfaceOf(6);
    InterfaceCaption(&ethernet, recording);
    // An Ethernet caption looks up only the heading, never "Pri5".
    EXPECT_EQ(read, QStringList{"Out3"});
}

TEST(DirectionLines, ShowHeadingTotalAndRate)
{
    using namespace std::chrono_literals;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const LanguageTextFunction texts = zl::test::shippedLanguageTexts("\\English.lng");
    // 1536 bytes over 1 s gives the size "1.500 KB" and the rate "12.30", for 12.288 kilobits.
    EXPECT_EQ(DirectionLines("Received:", 1536, 1536, 1s, texts, english), "Received:\r\n1.500 KB - 12.30 kb/s.");
    EXPECT_EQ(DirectionLines("Sent:", 0, 0, 1s, texts, english), "Sent:\r\n0.000 bytes - 00.00 kb/s.");
}

// The size and the rate carry the units of the language, the rate the one the graph's description uses too:
// Swedish writes kbit/s, French sets each unit off with a no-break space.
TEST(DirectionLines, WriteTheUnitsOfTheLanguage)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* file;
        QLocale locale;
        QString text;
    };
    const Case cases[] = {
        {"\\English.lng", QLocale(QLocale::English, QLocale::UnitedStates), "1.500 KB - 12.30 kb/s."},
        {"\\Swedish.lng", QLocale(QLocale::Swedish, QLocale::Sweden), "1,500 KB - 12,30 kbit/s."},
        {"\\French.lng", QLocale(QLocale::French, QLocale::France),
         QString::fromUtf8("1,500\u00a0Ko - 12,30\u00a0kb/s.")},
        {"\\Portugal.lng", QLocale(QLocale::Portuguese, QLocale::Portugal), "1,500 KB - 12,30 kb/s."},
    };
    for (const Case& c : cases) {
        const LanguageTextFunction texts = zl::test::shippedLanguageTexts(c.file);
        // The same byte count is passed as total and as rate, over 1 s.
        const QString lines = DirectionLines("<Out4>", 1536, 1536, 1s, texts, c.locale);
        EXPECT_EQ(lines, "<Out4>\r\n" + c.text) << c.file;
        const QString graphScale = ScaleText(270, texts, c.locale);
        // From its fourth character on, the graph scale text for 270 must end the lines, just
        // before the full stop, so both use the same rate unit.
        EXPECT_TRUE(lines.endsWith(graphScale.mid(3) + '.')) << c.file << ": " << graphScale.toStdString();
    }
}

TEST(CarryingInterface, IsTheDefaultRoutesThenTheFirstUpNotLoopbackThenTheFirst)
{
    struct Row {
        std::uint32_t index;
        std::uint32_t type;
        bool up;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::uint32_t route;
        std::uint32_t named; // index, 0 for none
    };
    constexpr std::uint32_t Loopback = 24;
    constexpr std::uint32_t Ethernet = 6;
    constexpr std::uint32_t Wireless = 71;
    // A route naming a read interface wins even when that interface is down. Without a route, the
    // first interface that is up and not loopback is taken, else the first row, and an empty table
    // gives null.
    const Case cases[] = {
        {"the route's, though later", {{1, Loopback, true}, {2, Ethernet, true}, {3, Wireless, true}}, 3, 3},
        {"the route's, though down", {{1, Loopback, true}, {2, Ethernet, true}, {3, Wireless, false}}, 3, 3},
        {"no route: first up", {{1, Loopback, true}, {2, Ethernet, false}, {3, Wireless, true}}, 0, 3},
        {"a route to an interface not read", {{1, Loopback, true}, {2, Ethernet, true}}, 9, 2},
        {"none up: the first", {{1, Loopback, true}, {2, Ethernet, false}}, 0, 1},
        {"loopback alone", {{1, Loopback, true}}, 0, 1},
        {"empty table", {}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<platform::InterfaceRow> table;
        for (const Row& row : c.rows) {
            platform::InterfaceRow& item = table.emplace_back();
            item.index = row.index;
            item.type = row.type;
            // 5 marks an interface as up and 2 as down, as this test uses them.
            item.operStatus = row.up ? 5 : 2;
        }
        const platform::InterfaceRow* named = carryingInterface(table, c.route);
        // A null result is written as index 0, which no row here uses.
        EXPECT_EQ(named ? named->index : 0, c.named) << c.what;
    }
}

TEST(AdapterAddressText, WritesBytesInHexWithoutLeadingZeros)
{
    // A zero byte is written as "00", other bytes below 0x10 as a single digit. Only the first
    // eight bytes appear, and an empty list gives an empty text.
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {{}, ""},
        {{0x00, 0xA0, 0x0C, 0x1F, 0x2B, 0x3C}, "00-A0-C-1F-2B-3C"},
        {{0x00, 0x50, 0x04, 0x0A, 0x0B, 0x0C}, "00-50-4-A-B-C"},
        {{0xFF}, "FF"},
        {{0x00, 0x00}, "00-00"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1-2-3-4-5-6-7-8"}, // at most eight bytes
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(AdapterAddressText(bytes).toStdString(), text);
}
