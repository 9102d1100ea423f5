/*
 * Checks kilobytesText and SystemSummaryText. kilobytesText divides a byte count by 1024 and
 * prints it without grouping, using the locale's decimal separator. SystemSummaryText puts the
 * language file's system and memory headings with the system name and memory amount into four
 * lines joined by CRLF.
 */
#include "lang/language.h"
#include "shell/system_summary.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/temp_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zl;

TEST(KilobytesText, WholeKilobytesHaveNoFraction)
{
    const QLocale c = QLocale::c();
    // Fractions are printed to 15 significant digits: 268435457 bytes is 262144.0009765625 KB,
    // shown as 262144.000976563. A whole count such as 1024 shows no decimal point.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {268435456, "262144"},           {0, "0"},      {1024, "1"},
        {25769803776ull, "25165824"}, // 24 GiB: no 32-bit cap
        {268435457, "262144.000976563"}, {1536, "1.5"}, {25769803777ull, "25165824.0009766"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(shell::kilobytesText(bytes, c), text) << bytes;
}

TEST(KilobytesText, FractionUsesTheLocaleSeparatorWithoutGrouping)
{
    EXPECT_EQ(shell::kilobytesText(1536 * 1000, QLocale(QLocale::German)), "1500");
    EXPECT_EQ(shell::kilobytesText(1536 * 1000 + 512, QLocale(QLocale::German)), "1500,5");
    EXPECT_EQ(shell::kilobytesText(1024ull * 1234567 + 512, QLocale(QLocale::English)), "1234567.5");
}

TEST(SystemSummaryText, FourLinesFromTheLanguageFileWithoutTrailingLineEnd)
{
    QTemporaryDir folder;
    ASSERT_TRUE(
        test::writeFile(folder.filePath("English.lng"), "[Language]\nOut1=System:\nOut2=Memory:\nPri4=KB of memory\n"));

    test::TempRegistry registry;
    const stores::RegistryAccess registryAccess(registry.store());
    lang::Language language(registryAccess, folder.path());
    language.setLanguageFile("\\English.lng");

    const QLocale previous;
    // The default locale is fixed to C for these calls so the memory number looks the same on any
    // machine. The earlier default is put back at the end, because EXPECT failures do not return
    // early.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(shell::SystemSummaryText(language, "Debian GNU/Linux 12 (bookworm)", 268435456),
              "System:\r\nDebian GNU/Linux 12 (bookworm)\r\nMemory:\r\n262144 KB of memory");

    language.setLanguageFile("\\Missing.lng");
    // With a missing language file every heading reads empty. Only the line breaks remain, along
    // with 1 for 1024 bytes and the space before the empty unit.
    EXPECT_EQ(shell::SystemSummaryText(language, "", 1024), "\r\n\r\n\r\n1 ");
    QLocale::setDefault(previous);
}

// French sets the unit off with a no-break space, so that it never starts a line alone; the others with a space.
TEST(SystemSummaryText, MemoryUnitIsSpacedAsTheLanguageSpacesIt)
{
    test::TempRegistry registry;
    const stores::RegistryAccess registryAccess(registry.store());
    lang::Language language(registryAccess, ZEPHLANE_PROGRAM_DIR);
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    const std::pair<const char*, QString> cases[] = {
        {"\\English.lng", "262144 KB"},
        {"\\French.lng", QString::fromUtf8("262144\u00a0Ko")},
        {"\\Swedish.lng", "262144 KB"},
    };
    for (const auto& [file, memory] : cases) {
        language.setLanguageFile(file);
        // The leading line break makes the check cover the whole last line, so the number and unit
        // must be all of it.
        EXPECT_TRUE(shell::SystemSummaryText(language, "Debian", 268435456).endsWith("\r\n" + memory)) << file;
    }
    QLocale::setDefault(previous);
}
