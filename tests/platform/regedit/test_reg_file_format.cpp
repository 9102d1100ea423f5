#include "platform/regedit/reg_file_import.h"
#include "platform/regedit/reg_file_writer.h"
#include "registry_contents.h"
#include "support/temp_registry.h"

#include <gtest/gtest.h>

namespace zl::platform::regedit {
namespace {

using test::registryContents;
using test::utf16File;

const QString Branch = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test");

// What the platform's editor writes for the test branch: Windows-1252 text, CR LF, values and keys
// in name order, long binary data broken after 77 characters.
const QByteArray PlatformExport =
    "REGEDIT4\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test]\r\n"
    "@=\"\"\r\n"
    "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
    "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\r\n"
    "  2f,30,31,32,33,34,35,36,37,38,39,3a,3b\r\n"
    "\"Count\"=dword:0000002a\r\n"
    "\"Expand\"=hex(2):25,57,49,4e,44,49,52,25,5c,e9,00\r\n"
    "\"Lines\"=hex(7):61,00,62,00,00\r\n"
    "\"Name\"=\"\xc5sa \xd6lund\"\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\Zephlane\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test\\Sub]\r\n"
    "\"Max\"=dword:ffffffff\r\n"
    "\r\n";

// The same keys as the newer format writes them: UTF-16 throughout, text values in hexadecimal too.
const QString Version5Export =
    QStringLiteral("Windows Registry Editor Version 5.00\r\n"
                   "\r\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test]\r\n"
                   "@=\"\"\r\n"
                   "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                   "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\r\n"
                   "  2f,30,31,32,33,34,35,36,37,38,39,3a,3b\r\n"
                   "\"Count\"=dword:0000002a\r\n"
                   "\"Expand\"=hex(2):25,00,57,00,49,00,4e,00,44,00,49,00,52,00,25,00,5c,00,e9,00,\\\r\n"
                   "  00,00\r\n"
                   "\"Lines\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                   "\"Name\"=\"\u00c5sa \u00d6lund\"\r\n"
                   "\"Path\"=\"C:\\\\Program Files\\\\Zephlane\"\r\n"
                   "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
                   "\r\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test\\Sub]\r\n"
                   "\"Max\"=dword:ffffffff\r\n"
                   "\r\n");

RegistryValue dword(std::uint32_t number)
{
    return {RegDword, QByteArray(reinterpret_cast<const char*>(&number), 4)};
}

QByteArray bytesUpTo(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(i));
    return bytes;
}

// What both files must leave in the registry. Text values are kept in UTF-8, strings without the
// terminating zero.
const QList<KeySection> ExpectedBranch{
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test",
     {{"", {RegSz, ""}},
      {"Blob", {RegBinary, bytesUpTo(60)}},
      {"Count", dword(42)},
      {"Expand", {RegExpandSz, QByteArray("%WINDIR%\\\xc3\xa9\0", 12)}},
      {"Lines", {RegMultiSz, QByteArray("a\0b\0\0", 5)}},
      {"Name", {RegSz, "\xc3\x85sa \xc3\x96lund"}},
      {"Path", {RegSz, "C:\\Program Files\\Zephlane"}},
      {"Quote", {RegSz, "say \"hi\""}}}},
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test\\Sub", {{"Max", dword(0xffffffff)}}},
};

QByteArray exported(RegistryStore& store, const QString& branch = Branch)
{
    QList<KeySection> sections;
    EXPECT_EQ(readBranch(store, *parseKeyName(branch), sections), RegistryStatus::Ok);
    return formatRegedit4(sections);
}

QList<KeySection> branchOf(RegistryStore& store, const QString& branch = Branch)
{
    QList<KeySection> sections;
    readBranch(store, *parseKeyName(branch), sections);
    return sections;
}

// Files of both formats, in each encoding the platform saves them in, hold the same keys.
TEST(RegFileFormat, BothFormatsImportToTheSameKeysAndOurExportIsWhatThePlatformWrites)
{
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"REGEDIT4 in the code page, as the platform exports", PlatformExport},
        {"REGEDIT4 in UTF-8", QString::fromLatin1(PlatformExport).toUtf8()},
        {"REGEDIT4 with LF line ends", QByteArray(PlatformExport).replace("\r\n", "\n")},
        {"5.00 in UTF-16LE with its mark, as the platform exports", utf16File(Version5Export)},
        {"5.00 in UTF-8 with a mark", "\xef\xbb\xbf" + Version5Export.toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempRegistry registry;
        const auto error = importRegFile(registry.store(), c.file);
        ASSERT_FALSE(error) << error->line << ": " << error->message.toStdString();
        EXPECT_EQ(branchOf(registry.store()), ExpectedBranch);
        EXPECT_EQ(exported(registry.store()), PlatformExport);
    }
}

TEST(RegFileFormat, DeletionsRemoveBranchesAndValuesAndMissingOnesAreNoError)
{
    const QString deletions = QStringLiteral("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test\\Sub]\r\n"
                                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Nowhere]\r\n"
                                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test]\r\n"
                                             "@=-\r\n"
                                             "\"Count\"=-\r\n"
                                             "\"blob\"=-\r\n"
                                             "\"Missing\"=-\r\n"
                                             "\"Expand\"=-\r\n"
                                             "\"Lines\"=-\r\n");
    const QByteArray expected = "REGEDIT4\r\n"
                                "\r\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test]\r\n"
                                "\"Name\"=\"\xc5sa \xd6lund\"\r\n"
                                "\"Path\"=\"C:\\\\Program Files\\\\Zephlane\"\r\n"
                                "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
                                "\r\n";
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"REGEDIT4", ("REGEDIT4\r\n\r\n" + deletions).toLatin1()},
        {"5.00 in UTF-16LE", utf16File("Windows Registry Editor Version 5.00\r\n\r\n" + deletions)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempRegistry registry;
        ASSERT_FALSE(importRegFile(registry.store(), PlatformExport));
        ASSERT_FALSE(importRegFile(registry.store(), c.file));
        EXPECT_EQ(exported(registry.store()), expected);
    }
}

TEST(RegFileFormat, DeletingABranchTakesEverythingBelowIt)
{
    test::TempRegistry registry;
    ASSERT_FALSE(importRegFile(registry.store(), PlatformExport));
    ASSERT_FALSE(importRegFile(registry.store(), "REGEDIT4\r\n\r\n[-HKEY_LOCAL_MACHINE\\software\\ZEPHLANE TEST]\r\n"));
    EXPECT_EQ(registry.store().openKey(RegistryRoot::LocalMachine, "SOFTWARE\\Zephlane Test"),
              RegistryStatus::KeyNotFound);
    EXPECT_EQ(registry.store().openKey(RegistryRoot::LocalMachine, "SOFTWARE"), RegistryStatus::Ok);
}

// Values the quoted form cannot carry, and kinds the platform writes by number.
TEST(RegFileFormat, OtherValuesAreWrittenInHexadecimalAndReadBackUnchanged)
{
    const struct {
        NamedValue value;
        const char* line;
    } cases[] = {
        {{"Broken", {RegSz, "a\r\nb"}}, "\"Broken\"=hex(1):61,0d,0a,62,00\r\n"},
        {{"Zero", {RegSz, QByteArray("a\0b", 3)}}, "\"Zero\"=hex(1):61,00,62,00\r\n"},
        {{"Short", {RegDword, "\x01\x02\x03"}}, "\"Short\"=hex(4):01,02,03\r\n"},
        {{"Quad", {11, QByteArray("\x01\0\0\0\0\0\0\x80", 8)}}, "\"Quad\"=hex(b):01,00,00,00,00,00,00,80\r\n"},
        {{"Nothing", {RegNone, {}}}, "\"Nothing\"=hex(0):\r\n"},
        {{"Empty", {RegBinary, {}}}, "\"Empty\"=hex:\r\n"},
        {{"", {RegDword, QByteArray(4, 0)}}, "@=dword:00000000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(formatValue(c.value, TextEncoding::Windows1252), QString::fromLatin1(c.line));
        test::TempRegistry registry;
        ASSERT_FALSE(importRegFile(registry.store(), QByteArray("REGEDIT4\r\n\r\n[HKEY_USERS\\K]\r\n") + c.line));
        QList<NamedValue> values;
        ASSERT_EQ(registry.store().values(RegistryRoot::Users, "K", values), RegistryStatus::Ok);
        EXPECT_EQ(values, QList<NamedValue>{c.value});
    }
}

TEST(RegFileFormat, HexadecimalLinesStopAtEightyCharactersAndGoOnTwoBlanksIn)
{
    for (int nameLength = 0; nameLength < 40; ++nameLength) {
        SCOPED_TRACE(nameLength);
        const NamedValue value{QString(nameLength, u'n'), {RegBinary, bytesUpTo(200)}};
        const QStringList lines = formatValue(value, TextEncoding::Windows1252).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.back(), QString());
        QByteArray bytes;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QString& line = lines[i];
            const bool last = i + 2 == lines.size();
            EXPECT_LE(line.size(), 80) << line.toStdString();
            EXPECT_EQ(line.endsWith(QStringLiteral(",\\")), !last) << line.toStdString();
            if (i > 0)
                EXPECT_TRUE(line.startsWith(QStringLiteral("  ")) && line[2] != u' ') << line.toStdString();
        }
        EXPECT_GE(lines.size(), 4);
    }
}

TEST(RegFileFormat, TextsTheCodePageCannotHoldMakeTheExportUtf8)
{
    test::TempRegistry registry;
    const QString name = QStringLiteral("\u0141\u00f3d\u017a");
    ASSERT_EQ(registry.store().createKey(RegistryRoot::CurrentUser, "Software\\" + name), RegistryStatus::Ok);
    ASSERT_EQ(registry.store().setValue(RegistryRoot::CurrentUser, "Software\\" + name, name,
                                        {RegExpandSz, (name + QChar(0)).toUtf8()}),
              RegistryStatus::Ok);
    const QString branch = "HKEY_CURRENT_USER\\Software\\" + name;
    const QByteArray file = exported(registry.store(), branch);
    const QByteArray hexName = (name + QChar(0)).toUtf8().toHex(',');
    EXPECT_EQ(file, ("REGEDIT4\r\n\r\n[" + branch + "]\r\n\"" + name + "\"=hex(2):").toUtf8() + hexName + "\r\n\r\n");

    test::TempRegistry other;
    ASSERT_FALSE(importRegFile(other.store(), file));
    EXPECT_EQ(branchOf(other.store(), branch), branchOf(registry.store(), branch));
}

} // namespace
} // namespace zl::platform::regedit
