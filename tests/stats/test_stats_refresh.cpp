/*
 * Tests the row tables, the value-to-text rule and StatsRefresh with neither kernel nor window.
 * SnmpText renders text in the shape of /proc/net/snmp from the values set on it. FakeStatistics
 * parses that text on every read, or fails on demand, and hands back its counts. RecordingCells
 * keeps every write to a value cell and the latest text per cell. StatsRefreshTest wires these to
 * one StatsRefresh, runs load and then refresh rounds, and compares the writes against
 * expectedFields, so a wrong field, a needless write or a missed change shows up.
 */
#include "stats/expected_fields.h"
#include "stats/stats_refresh.h"
#include "stats/stats_rows.h"
#include "stats/value_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

using namespace zl;
using platform::NetworkCount;
using test::expectedFields;
using Expected = test::ExpectedField;

namespace {

// The kernel's /proc/net/snmp layout (Linux 6.x), every value 0 unless set.
class SnmpText {
public:
    // Keys are nstat names, section then field. A name not in the layout is stored but never
    // printed.
    void set(const std::string& name, const std::string& value) { m_values[name] = value; }

    QByteArray text() const
    {
        // The layout holds fields no row shows, such as IpOutTransmits and IcmpInCsumErrors, so
        // the refresh must pick its fields by name. One Icmp section carries both the received and
        // the sent counters.
        static const std::vector<std::pair<std::string, std::vector<std::string>>> layout = {
            {"Ip", {"Forwarding",    "DefaultTTL",      "InReceives",   "InHdrErrors", "InAddrErrors",
                    "ForwDatagrams", "InUnknownProtos", "InDiscards",   "InDelivers",  "OutRequests",
                    "OutDiscards",   "OutNoRoutes",     "ReasmTimeout", "ReasmReqds",  "ReasmOKs",
                    "ReasmFails",    "FragOKs",         "FragFails",    "FragCreates", "OutTransmits"}},
            {"Icmp", {"InMsgs",        "InErrors",           "InCsumErrors",     "InDestUnreachs",  "InTimeExcds",
                      "InParmProbs",   "InSrcQuenchs",       "InRedirects",      "InEchos",         "InEchoReps",
                      "InTimestamps",  "InTimestampReps",    "InAddrMasks",      "InAddrMaskReps",  "OutMsgs",
                      "OutErrors",     "OutRateLimitGlobal", "OutRateLimitHost", "OutDestUnreachs", "OutTimeExcds",
                      "OutParmProbs",  "OutSrcQuenchs",      "OutRedirects",     "OutEchos",        "OutEchoReps",
                      "OutTimestamps", "OutTimestampReps",   "OutAddrMasks",     "OutAddrMaskReps"}},
            {"Tcp",
             {"RtoAlgorithm", "RtoMin", "RtoMax", "MaxConn", "ActiveOpens", "PassiveOpens", "AttemptFails",
              "EstabResets", "CurrEstab", "InSegs", "OutSegs", "RetransSegs", "InErrs", "OutRsts", "InCsumErrors"}},
            {"Udp",
             {"InDatagrams", "NoPorts", "InErrors", "OutDatagrams", "RcvbufErrors", "SndbufErrors", "InCsumErrors",
              "IgnoredMulti", "MemErrors"}},
        };
        std::string text;
        for (const auto& [section, names] : layout) {
            // Each section gives a header line and a values line, both starting with the section
            // name. With only TcpInSegs set to 7, the Tcp values line reads "Tcp: 0 0 0 0 0 0 0 0
            // 0 7 0 0 0 0 0".
            std::string header = section + ":";
            std::string values = section + ":";
            for (const std::string& name : names) {
                header += ' ' + name;
                const auto found = m_values.find(section + name);
                // A value is written as given, so "-1" for TcpMaxConn reaches the parser as text.
                values += ' ' + (found == m_values.end() ? std::string("0") : found->second);
            }
            text += header + '\n' + values + '\n';
        }
        return QByteArray::fromStdString(text);
    }

private:
    std::map<std::string, std::string> m_values; // by nstat name: section and field, "TcpInSegs"
};

// The kernel as the refresh sees it, with readings that can fail.
class FakeStatistics final : public platform::ProtocolStatistics {
public:
    // Every call counts itself and parses the current text again, so snmp.set between rounds shows
    // on the next read. The pointer refers to m_counters and stays valid until the next read.
    const platform::SnmpCounters* readCounters() override
    {
        ++counterReads;
        // A requested failure or a failed parse leaves m_counters empty, and the caller gets null.
        m_counters = failCounters ? std::nullopt : platform::SnmpCounters::parse(snmp.text());
        return m_counters ? &*m_counters : nullptr;
    }
    platform::NetworkCounts readCounts() override
    {
        // Counts are returned whole. An entry reset to empty stands for a count that could not be
        // read.
        ++countReads;
        return counts;
    }

    SnmpText snmp;
    bool failCounters = false;
    platform::NetworkCounts counts;
    int counterReads = 0;
    int countReads = 0;

private:
    std::optional<platform::SnmpCounters> m_counters;
};

struct Write {
    std::size_t page;
    std::size_t row;
    std::string text;
    bool operator==(const Write&) const = default;
};

class RecordingCells final : public stats::ValueCells {
public:
    // Writes are kept in call order for exact sequence comparisons. shown holds the latest text
    // per cell, so its size is the number of distinct cells written.
    void setValueText(std::size_t page, std::size_t row, const std::string& text) override
    {
        writes.push_back({page, row, text});
        shown[{page, row}] = text;
    }
    // Empties the write list but leaves shown alone, so a test sees one round's writes at a time.
    std::vector<Write> takeWrites() { return std::exchange(writes, {}); }

    std::vector<Write> writes;
    std::map<std::pair<std::size_t, std::size_t>, std::string> shown;
};

// Page indices in statsPages order, as FivePagesOfRowsInLoadOrder checks.
enum Page : std::size_t { Tcp, Ip, Udp, IcmpIn, IcmpOut };

class StatsRefreshTest : public ::testing::Test {
protected:
    // A distinct value in every field and count, so that a row showing the wrong field shows.
    void setDistinctValues()
    {
        // Values start at 2^32, so a value cut to 32 bits would read wrong. The first value,
        // 4294967296, would read 0.
        std::uint64_t next = 4294967296; // above 32 bits
        for (const auto& page : expectedFields()) {
            for (const Expected& field : page) {
                if (const auto* name = std::get_if<const char*>(&field))
                    source.snmp.set(*name, std::to_string(next++));
                else if (const auto* count = std::get_if<NetworkCount>(&field))
                    source.counts[*count] = next++;
            }
        }
        // TcpMaxConn is set after the loop, replacing its distinct value, so that row must show a
        // signed "-1".
        source.snmp.set("TcpMaxConn", "-1");
        // Fields of the layout no row shows.
        source.snmp.set("IcmpInCsumErrors", "77");
        source.snmp.set("IcmpOutRateLimitGlobal", "78");
        source.snmp.set("IpOutTransmits", "79");
    }

    std::string expectedText(const Expected& field) const
    {
        if (const auto* name = std::get_if<const char*>(&field)) {
            // The expected value comes from parsing the same text again through snmpValue, apart
            // from the refresh code. A field that cannot be found yields a text no cell holds,
            // naming the field in the failure.
            const auto value = test::snmpValue(*platform::SnmpCounters::parse(source.snmp.text()), *name);
            if (!value)
                return std::string("missing ") + *name;
            // The int64 cast makes 18446744073709551615 read "-1", as valueText does for signed
            // fields.
            return std::string(*name) == "TcpMaxConn" ? std::to_string(static_cast<std::int64_t>(*value))
                                                      : std::to_string(*value);
        }
        if (const auto* count = std::get_if<NetworkCount>(&field))
            return std::to_string(source.counts[*count].value_or(0));
        return "0";
    }

    void expectEveryRowShowsItsField()
    {
        const auto& fields = expectedFields();
        for (std::size_t page = 0; page < fields.size(); ++page) {
            for (std::size_t row = 0; row < fields[page].size(); ++row)
                EXPECT_EQ((cells.shown[{page, row}]), expectedText(fields[page][row]))
                    << "page " << page << " row " << row;
        }
    }

    FakeStatistics source;
    RecordingCells cells;
    // One StatsRefresh across load and every refresh, so it can compare each round with what it
    // wrote before.
    stats::StatsRefresh values;
};

} // namespace

TEST(StatsRows, FivePagesOfRowsInLoadOrder)
{
    const auto pages = stats::statsPages();
    ASSERT_EQ(pages.size(), 5u);
    const std::vector<std::tuple<std::string, std::string, std::string, std::string, std::size_t>> expected = {
        {"tcp", "TCP", "tcpButton", "tcpList", 15},
        {"ip", "IP", "ipButton", "ipList", 23},
        {"udp", "UDP", "udpButton", "udpList", 5},
        {"in", "ICMP(in)", "icmpInButton", "icmpInList", 13},
        {"out", "ICMP(out)", "icmpOutButton", "icmpOutList", 13},
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(std::make_tuple(std::string(pages[i].code), std::string(pages[i].caption),
                                  std::string(pages[i].button), std::string(pages[i].list), pages[i].rows.size()),
                  expected[i]);
    }
    std::size_t rows = 0;
    for (const stats::StatsPage& page : pages)
        rows += page.rows.size();
    // 15 + 23 + 5 + 13 + 13 rows.
    EXPECT_EQ(rows, 69u);
}

TEST(StatsRows, LabelsStandAsWritten)
{
    const auto pages = stats::statsPages();
    const std::vector<std::tuple<std::size_t, std::size_t, std::string>> labels = {
        {Tcp, 0, "Timeout algorithm"},
        {Tcp, 10, "Segment sent"},
        {Tcp, 14, "Cumulative connections"},
        {Ip, 5, "datagrams forwarded"},
        {Ip, 13, "datagrams for which all frags didn't arrive"},
        {Ip, 21, "number of IP address on computer"},
        {Udp, 4, "number of entries in UDP listener table"},
        {IcmpIn, 0, "number of messages"},
        {IcmpOut, 12, "address mask replies"},
    };
    for (const auto& [page, row, label] : labels)
        EXPECT_EQ(pages[page].rows[row].label, label);
    ASSERT_EQ(pages[IcmpIn].rows.size(), pages[IcmpOut].rows.size());
    // The received and sent ICMP pages share their labels row for row.
    for (std::size_t row = 0; row < pages[IcmpIn].rows.size(); ++row)
        EXPECT_STREQ(pages[IcmpIn].rows[row].label, pages[IcmpOut].rows[row].label);
}

TEST(ValueText, CountersAreUnsignedAndSignedFieldsKeepTheirSign)
{
    // Covers values past 31 and 32 bits, and the all-ones 64-bit value, which reads unsigned or as
    // "-1" for a signed field.
    const std::vector<std::tuple<std::uint64_t, bool, std::string>> cases = {
        {0, false, "0"},
        {2147483648u, false, "2147483648"},
        {4294967295u, false, "4294967295"},
        {4294967296u, false, "4294967296"},
        {18446744073709551615u, false, "18446744073709551615"},
        {18446744073709551615u, true, "-1"},
        {200, true, "200"},
    };
    for (const auto& [value, isSigned, text] : cases)
        EXPECT_EQ(stats::valueText(value, isSigned), text) << value;
}

TEST_F(StatsRefreshTest, LoadWritesEveryRowWithItsField)
{
    setDistinctValues();
    values.load(source, cells);
    // One write per row, each to its own cell.
    EXPECT_EQ(cells.writes.size(), 69u);
    EXPECT_EQ(cells.shown.size(), 69u);
    expectEveryRowShowsItsField();
    // TCP row 3 is MaxConn.
    EXPECT_EQ((cells.shown[{Tcp, 3}]), "-1");
}

TEST_F(StatsRefreshTest, RefreshRewritesOnlyTheCellsThatChanged)
{
    setDistinctValues();
    values.load(source, cells);
    cells.takeWrites();
    // With nothing changed, three rounds write nothing.
    for (int round = 0; round < 3; ++round) {
        values.refresh(source, cells);
        EXPECT_TRUE(cells.takeWrites().empty());
    }

    // One counter on a hidden page, one received and one sent ICMP counter, one count.
    source.snmp.set("UdpInDatagrams", "12");
    source.snmp.set("IcmpInEchos", "13");
    source.snmp.set("IcmpOutEchoReps", "14");
    source.counts[NetworkCount::Ipv4Routes] = 15;
    values.refresh(source, cells);
    // Writes come in page then row order. IP row 22 is Ipv4Routes, UDP row 0 is InDatagrams,
    // ICMP(in) row 7 is InEchos and ICMP(out) row 8 is OutEchoReps. None of these pages is the
    // first one.
    EXPECT_EQ(cells.takeWrites(),
              (std::vector<Write>{{Ip, 22, "15"}, {Udp, 0, "12"}, {IcmpIn, 7, "13"}, {IcmpOut, 8, "14"}}));
    values.refresh(source, cells);
    EXPECT_TRUE(cells.takeWrites().empty());

    // A counter that wraps is written as its new value.
    source.snmp.set("TcpInSegs", "4294967295");
    values.refresh(source, cells);
    source.snmp.set("TcpInSegs", "0");
    values.refresh(source, cells);
    EXPECT_EQ(cells.takeWrites(), (std::vector<Write>{{Tcp, 9, "4294967295"}, {Tcp, 9, "0"}}));
    expectEveryRowShowsItsField();
}

TEST_F(StatsRefreshTest, EachRoundReadsTheKernelOnce)
{
    setDistinctValues();
    values.load(source, cells);
    values.refresh(source, cells);
    // One read of the counters and one of the counts per round.
    EXPECT_EQ(source.counterReads, 2);
    EXPECT_EQ(source.countReads, 2);
}

TEST_F(StatsRefreshTest, EverySourceFailingAtLoadShowsZeros)
{
    // The fixture never sets counts, so with the counters failing as well, every row, count rows
    // included, must read 0.
    source.failCounters = true;
    values.load(source, cells);
    ASSERT_EQ(cells.shown.size(), 69u);
    for (const auto& [cell, text] : cells.shown)
        EXPECT_EQ(text, "0") << cell.first << '/' << cell.second;
}

TEST_F(StatsRefreshTest, FailedReadsZeroTheTcpPageAndKeepTheOthers)
{
    setDistinctValues();
    values.load(source, cells);
    cells.takeWrites();

    // The counters fail: the TCP page reads into a fresh record, so its counter rows fall to 0; its count
    // row still has its count. The other pages keep the values last read.
    source.failCounters = true;
    values.refresh(source, cells);
    std::vector<Write> zeros;
    // TCP rows 0 to 13 are counters. Row 14, TcpConnections, is a count and is not rewritten.
    for (std::size_t row = 0; row < 14; ++row)
        zeros.push_back({Tcp, row, "0"});
    EXPECT_EQ(cells.takeWrites(), zeros);
    // A second failing round finds the rows already at 0 and writes nothing.
    values.refresh(source, cells);
    EXPECT_TRUE(cells.takeWrites().empty());

    // Back again: the real values return.
    source.failCounters = false;
    values.refresh(source, cells);
    // Only the 14 TCP counter rows come back; the other pages never changed.
    EXPECT_EQ(cells.takeWrites().size(), 14u);
    expectEveryRowShowsItsField();

    // A count that fails: the TCP connection count falls to 0, the IP page keeps its route count.
    const auto routes = source.counts[NetworkCount::Ipv4Routes];
    // Emptying both counts stands for two failed count reads.
    source.counts[NetworkCount::TcpConnections].reset();
    source.counts[NetworkCount::Ipv4Routes].reset();
    values.refresh(source, cells);
    EXPECT_EQ(cells.takeWrites(), (std::vector<Write>{{Tcp, 14, "0"}}));
    // routes holds the count as it was before the reset, and the IP page must still show it.
    EXPECT_EQ((cells.shown[{Ip, 22}]), std::to_string(*routes));
}
