/*
 * Tests how SystemFacts parses the PRETTY_NAME line of an os-release text and reports total
 * memory, which must equal /proc/meminfo's MemTotal in bytes.
 */
#include "platform/system/system_facts.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zl::platform;

TEST(SystemFacts, PrettyNameComesFromOsReleaseWithoutQuotes)
{
    // Double or single quotes are stripped, a commented line or a longer key yields an empty name,
    // and UTF-8 bytes decode to one character.
    const std::pair<QByteArray, QString> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 40'\n", "Fedora Linux 40"},
        {"PRETTY_NAME=Arch\n", "Arch"},
        {"# PRETTY_NAME=\"commented\"\nNAME=x\n", ""},
        {"XPRETTY_NAME=\"no\"\n", ""},
        {"", ""},
        {"PRETTY_NAME=\"Debian \xc3\xa9"
         "dition\"",
         "Debian \u00e9dition"},
    };
    for (const auto& [osRelease, name] : cases)
        EXPECT_EQ(system_facts::prettyNameFromOsRelease(osRelease), name) << osRelease.toStdString();
}

TEST(SystemFacts, MemoryIsTheKernelsTotalInBytes)
{
    QFile meminfo("/proc/meminfo");
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    const QByteArray first = meminfo.readLine(); // "MemTotal:       24683572 kB"
    ASSERT_TRUE(first.startsWith("MemTotal:")) << first.toStdString();
    // mid(9) skips the nine characters of MemTotal:.
    const std::uint64_t kilobytes = first.mid(9).trimmed().split(' ').front().toULongLong();

    const auto memory = system_facts::totalPhysicalMemory();
    ASSERT_TRUE(memory.has_value());
    // For example, 24683572 kB gives 25275977728 bytes.
    EXPECT_EQ(*memory, kilobytes * 1024);
}
