/*
 * Tests reading the kernel's SNMP table. The table is laid out as pairs of lines: a header naming
 * a section's counters, then a line of the same section with one number per name.
 * SnmpCounters::parse turns a whole text into records and looks counters up by section and name,
 * while sectionCounters reads one section's named values into a caller's array of slots. SnmpFile
 * reads the kernel's table, or a file at a given path, again on each call, and SnmpIpCounters
 * picks the IP section's InReceives and OutRequests. Malformed text, a missing section or file and
 * values past 64 bits all give nothing.
 */
#include "platform/network/snmp_counters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>

using zl::platform::IpPacketCounts;
using zl::platform::SnmpCounters;
using zl::platform::SnmpFile;
using zl::platform::SnmpIpCounters;

TEST(SnmpCounters, ParsesRecordsInTheKernelsOrder)
{
    // 18446744073709551615 is the largest 64-bit unsigned value and must still parse; MaxConn's -1
    // is read with signedCounter, and the live table checked below has the same -1.
    const auto counters = SnmpCounters::parse("Ip: Forwarding DefaultTTL InReceives\n"
                                              "Ip: 2 64 18446744073709551615\n"
                                              "Tcp: RtoAlgorithm MaxConn\n"
                                              "Tcp: 1 -1\n");
    ASSERT_TRUE(counters);
    ASSERT_EQ(counters->records().size(), 2u);
    EXPECT_EQ(counters->records()[0].section, "Ip");
    EXPECT_EQ(counters->records()[1].names, (std::vector<QByteArrayView>{"RtoAlgorithm", "MaxConn"}));
    EXPECT_EQ(counters->counter("Ip", "InReceives"), 18446744073709551615ull);
    EXPECT_EQ(counters->signedCounter("Tcp", "MaxConn"), -1);
    // An unknown name in a known section and an unknown section both give nullopt rather than
    // zero.
    EXPECT_EQ(counters->counter("Tcp", "Missing"), std::nullopt);
    EXPECT_EQ(counters->counter("Udp", "InDatagrams"), std::nullopt);
}

TEST(SnmpCounters, CopiesOutliveTheirOriginal)
{
    std::optional<SnmpCounters> copy;
    {
        QByteArray text = "Udp: InDatagrams NoPorts\nUdp: 7 9\n";
        const auto original = SnmpCounters::parse(text);
        ASSERT_TRUE(original);
        // Record names are QByteArrayView, so the copy needs text it owns: after the source is
        // overwritten with 'x' and the original goes out of scope, the copy must still read 9 and
        // "Udp".
        copy = *original;
        text.fill('x');
    }
    EXPECT_EQ(copy->counter("Udp", "NoPorts"), 9u);
    EXPECT_EQ(copy->records()[0].section, "Udp");
}

TEST(SnmpCounters, RejectsMalformedText)
{
    const char* const cases[] = {
        "",                                           // nothing at all
        "Ip: Forwarding\n",                           // a header without values
        "Ip: Forwarding DefaultTTL\nIp: 1\n",         // fewer values than names
        "Ip: Forwarding\nTcp: 1\n",                   // values of another section
        "Ip: Forwarding\nIp: x1\n",                   // not a number
        "Ip: Forwarding\nIp: 99999999999999999999\n", // beyond 64 bits
        "Forwarding\n1\n",                            // no section names
    };
    for (const char* text : cases)
        EXPECT_FALSE(SnmpCounters::parse(text)) << text;
}

TEST(SnmpCounters, ReadsTheKernelsTableAgainOnEveryRead)
{
    SnmpFile file;
    const auto first = file.read();
    ASSERT_TRUE(first);
    // Each of these sections is required; any one missing fails the test under its name.
    for (const char* section : {"Ip", "Icmp", "Tcp", "Udp"})
        EXPECT_TRUE(first->record(section)) << section;
    EXPECT_EQ(first->signedCounter("Tcp", "MaxConn"), -1);

    // Our own read of the file moves no counter back, and the table keeps its shape.
    const auto second = file.read();
    ASSERT_TRUE(second);
    ASSERT_EQ(second->records().size(), first->records().size());
    EXPECT_GE(*second->counter("Ip", "InReceives"), *first->counter("Ip", "InReceives"));

    QFile plain("/proc/net/snmp");
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    // A direct read of the same file must parse to as many records as SnmpFile's.
    const auto direct = SnmpCounters::parse(plain.readAll());
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->records().size(), second->records().size());
}

TEST(SnmpCounters, MissingFileReadsAsNothing)
{
    SnmpFile file("/nonexistent/snmp");
    // A file that cannot be opened gives an empty optional, not an empty table.
    EXPECT_FALSE(file.read());
}

// The narrow read gives what the whole parse gives for the same section, and refuses what it refuses there.
TEST(SnmpCounters, SectionCountersAgreeWithTheWholeParse)
{
    // Missing is not an IP counter, so its slot must come back nullopt while the call as a whole
    // still succeeds.
    const QByteArrayView names[] = {"InReceives", "Missing", "OutRequests", "Forwarding"};
    std::optional<std::uint64_t> values[std::size(names)];
    QFile plain("/proc/net/snmp");
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray kernel = plain.readAll();
    // The second text puts Ip after another section and a blank line, with extra spaces,
    // OutRequests named twice and no final newline, so both readers must agree on which of 7 and 9
    // OutRequests gets.
    const char* const agreeing[] = {
        "Ip: Forwarding DefaultTTL InReceives\nIp: 2 64 18446744073709551615\nTcp: MaxConn\nTcp: -1\n",
        "Tcp: MaxConn\nTcp: -1\n\nIp:  OutRequests   InReceives OutRequests\nIp: 7 8 9",
        kernel.constData(),
    };
    for (const char* text : agreeing) {
        const auto counters = SnmpCounters::parse(text);
        ASSERT_TRUE(counters) << text;
        ASSERT_TRUE(SnmpCounters::sectionCounters(text, "Ip", names, values)) << text;
        for (std::size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(values[i], counters->counter("Ip", names[i])) << text << names[i].toByteArray().constData();
    }

    const char* const refused[] = {
        "Tcp: MaxConn\nTcp: -1\n",                      // no such section
        "Ip: InReceives OutRequests\nIp: 1\n",          // fewer values than names
        "Ip: InReceives\nTcp: 1\n",                     // values of another section
        "Ip: InReceives\nIp: x1\n",                     // not a number
        "Ip: InReceives\nIp: 99999999999999999999\n",   // beyond 64 bits
        "Tcp: MaxConn\n",                               // a header without values before it
        "Ip: InReceives\n",                             // a header without values
    };
    for (const char* text : refused) {
        // Seeding a slot with 5 shows that a refused read clears values left from before instead
        // of keeping them.
        values[0] = 5;
        EXPECT_FALSE(SnmpCounters::sectionCounters(text, "Ip", names, values)) << text;
        EXPECT_EQ(values[0], std::nullopt) << text;
    }
}

TEST(SnmpCounters, FileReadsOneSectionAgainOnEveryRead)
{
    const QByteArrayView names[] = {"InReceives", "OutRequests"};
    std::optional<std::uint64_t> first[2], second[2];
    SnmpFile file;
    ASSERT_TRUE(file.readSection("Ip", names, first));
    ASSERT_TRUE(first[0] && first[1]);
    ASSERT_TRUE(file.readSection("Ip", names, second));
    // The IP counters must not move back between two reads of the live file.
    EXPECT_GE(*second[0], *first[0]);

    SnmpFile missing("/nonexistent/snmp");
    EXPECT_FALSE(missing.readSection("Ip", names, first));
    // The failed read also empties the slots the earlier successful read filled.
    EXPECT_EQ(first[0], std::nullopt);
}

TEST(SnmpIpCounters, AreTheIpSectionsPacketCountersOrNothing)
{
    const QByteArrayView names[] = {"InReceives", "OutRequests"};
    std::optional<std::uint64_t> before[2];
    SnmpFile file;
    ASSERT_TRUE(file.readSection("Ip", names, before));
    SnmpIpCounters kernel;
    const std::optional<IpPacketCounts> counts = kernel.read();
    ASSERT_TRUE(counts);
    // Read after the section read, so these counts can only be equal or higher.
    EXPECT_GE(counts->inReceives, *before[0]);
    EXPECT_GE(counts->outRequests, *before[1]);

    // In the first case the names are out of order with another counter between them, so values
    // are found by name: InReceives is the last column and OutRequests the first; a section
    // lacking either counter gives nothing rather than half a result.
    const std::pair<const char*, std::optional<std::pair<std::uint64_t, std::uint64_t>>> cases[] = {
        {"Ip: OutRequests Forwarding InReceives\nIp: 7 1 18446744073709551615\n", {{18446744073709551615ull, 7}}},
        {"Ip: Forwarding InReceives\nIp: 1 5\n", std::nullopt}, // one counter missing
        {"Tcp: MaxConn\nTcp: -1\n", std::nullopt},              // no IP section
    };
    for (const auto& [text, expected] : cases) {
        QTemporaryFile scripted;
        ASSERT_TRUE(scripted.open());
        scripted.write(text);
        // Flushed so that the reader, opening the file by its name, sees the written text.
        scripted.flush();
        const std::optional<IpPacketCounts> read = SnmpIpCounters(scripted.fileName()).read();
        ASSERT_EQ(read.has_value(), expected.has_value()) << text;
        if (read) {
            EXPECT_EQ(read->inReceives, expected->first) << text;
            EXPECT_EQ(read->outRequests, expected->second) << text;
        }
    }
    EXPECT_FALSE(SnmpIpCounters("/nonexistent/snmp").read());
}
