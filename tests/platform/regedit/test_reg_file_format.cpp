/*
 * Checks the registry file format end to end: importRegFile parses files of both header kinds and
 * several encodings into a store, readBranch reads a branch back as KeySection lists, and
 * formatRegedit4 and formatValue write them out again, while replaceBranch and deleteBranch change
 * a whole branch at once. Each test builds its own TempRegistry, so no state carries from one case
 * to the next. The helpers exported and branchOf both go through readBranch: export checks compare
 * exact bytes with PlatformExport, and import checks compare KeySection lists with ExpectedBranch.
 * An import or replacement reports failure by returning an error with a line and a message; an
 * empty result means success.
 */
#include "platform/regedit/reg_file_import.h"
#include "platform/regedit/reg_file_text.h"
#include "platform/regedit/reg_file_writer.h"
#include "registry_contents.h"
#include "support/temp_registry.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zl::platform::regedit {
namespace {

using test::registryContents;
using test::utf16File;

// The branch every test here imports, reads and replaces; the key lines of PlatformExport and
// Version5Export spell it the same way.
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

// Copies the number's four bytes in host memory order; on a little-endian host 42 gives
// 2a,00,00,00, the stored form of dword:0000002a.
RegistryValue dword(std::uint32_t number)
{
    return {RegDword, QByteArray(reinterpret_cast<const char*>(&number), 4)};
}

// Bytes 0, 1, ... count-1, so bytesUpTo(60) ends at 0x3b, the last byte of Blob in PlatformExport,
// whose three lines hold 22, 25 and 13 bytes.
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

// EXPECT_EQ lets a failed read still return the formatted text of whatever sections holds, so the
// byte comparison that follows reports it as well.
QByteArray exported(RegistryStore& store, const QString& branch = Branch)
{
    QList<KeySection> sections;
    EXPECT_EQ(readBranch(store, *parseKeyName(branch), sections), RegistryStatus::Ok);
    return formatRegedit4(sections);
}

// The status of readBranch is not checked here; a branch that cannot be read shows up in the
// comparison with the expected list.
QList<KeySection> branchOf(RegistryStore& store, const QString& branch = Branch)
{
    QList<KeySection> sections;
    readBranch(store, *parseKeyName(branch), sections);
    return sections;
}

// Files of both formats, in each encoding the platform saves them in, hold the same keys.
TEST(RegFileFormat, BothFormatsImportToTheSameKeysAndOurExportIsWhatThePlatformWrites)
{
    // The UTF-8 case reads PlatformExport as Latin-1 first, so each code-page byte turns into its
    // UTF-8 form; the LF case only changes the line ends.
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
        // A new temporary registry for each case, so no case sees what an earlier one imported.
        test::TempRegistry registry;
        const auto error = importRegFile(registry.store(), c.file);
        // The text after << is built only when the assertion fails, so error is dereferenced only
        // when it holds an error.
        ASSERT_FALSE(error) << error->line << ": " << error->message.toStdString();
        // Texts come in as UTF-8 whatever the file's encoding: the hex(2) data is 11 bytes in the
        // code-page file and 22 in the UTF-16 one, yet both become the same 12 UTF-8 bytes, and
        // hex(7) goes from 5 or 10 bytes to the same 5.
        EXPECT_EQ(branchOf(registry.store()), ExpectedBranch);
        // Each of the five exports must equal PlatformExport byte for byte, so the writer is held
        // to the platform's own output whatever form the file came in.
        EXPECT_EQ(exported(registry.store()), PlatformExport);
    }
}

TEST(RegFileFormat, DeletionsRemoveBranchesAndValuesAndMissingOnesAreNoError)
{
    // Each kind of deletion once: a branch that exists, one that does not, the default value
    // (@=-), values that exist, one written in other letters ("blob" for Blob) and one that is
    // missing.
    const QString deletions = QStringLiteral("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test\\Sub]\r\n"
                                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Nowhere]\r\n"
                                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test]\r\n"
                                             "@=-\r\n"
                                             "\"Count\"=-\r\n"
                                             "\"blob\"=-\r\n"
                                             "\"Missing\"=-\r\n"
                                             "\"Expand\"=-\r\n"
                                             "\"Lines\"=-\r\n");
    // What remains: Sub is gone with its Max, and only Name, Path and Quote are left on the branch
    // key, since "blob" removed Blob by a match that ignores letter case.
    const QByteArray expected = "REGEDIT4\r\n"
                                "\r\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test]\r\n"
                                "\"Name\"=\"\xc5sa \xd6lund\"\r\n"
                                "\"Path\"=\"C:\\\\Program Files\\\\Zephlane\"\r\n"
                                "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
                                "\r\n";
    // toLatin1 is enough for the REGEDIT4 case because the deletion text is plain ASCII.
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
        // The full branch goes in first, so every deletion that names something existing has
        // something to remove.
        ASSERT_FALSE(importRegFile(registry.store(), PlatformExport));
        ASSERT_FALSE(importRegFile(registry.store(), c.file));
        EXPECT_EQ(exported(registry.store()), expected);
    }
}

TEST(RegFileFormat, DeletingABranchTakesEverythingBelowIt)
{
    test::TempRegistry registry;
    ASSERT_FALSE(importRegFile(registry.store(), PlatformExport));
    // The key is named in other letters than it was created with, and the deletion still finds it.
    ASSERT_FALSE(importRegFile(registry.store(), "REGEDIT4\r\n\r\n[-HKEY_LOCAL_MACHINE\\software\\ZEPHLANE TEST]\r\n"));
    EXPECT_EQ(registry.store().openKey(RegistryRoot::LocalMachine, "SOFTWARE\\Zephlane Test"),
              RegistryStatus::KeyNotFound);
    // Only the branch goes; its parent SOFTWARE is left in place.
    EXPECT_EQ(registry.store().openKey(RegistryRoot::LocalMachine, "SOFTWARE"), RegistryStatus::Ok);
}

// A branch put back from its export, in each format and encoding the platform saves exports in: what the branch
// gained since goes, what it lost comes back, and the rest of the registry is left alone.
TEST(RegFileFormat, ReplacingABranchLeavesItAsItsFileHasItInEveryEncoding)
{
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"REGEDIT4 in the code page", PlatformExport},
        {"REGEDIT4 in UTF-8 with LF line ends", QString::fromLatin1(PlatformExport).toUtf8().replace("\r\n", "\n")},
        {"5.00 in UTF-16LE with its mark", utf16File(Version5Export)},
        {"5.00 in UTF-8 with a mark", "\xef\xbb\xbf" + Version5Export.toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempRegistry registry;
        RegistryStore& store = registry.store();
        // The full branch first, then changes for the replacement to undo: a new key Sub\New,
        // Count removed, a new value Added, and a key Beside outside the branch.
        ASSERT_FALSE(importRegFile(store, PlatformExport));
        ASSERT_FALSE(importRegFile(store, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test\\Sub\\New]\r\n"
                                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test]\r\n\"Count\"=-\r\n"
                                          "\"Added\"=dword:00000001\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Beside]\r\n"));
        // The branch is named in other letters than the file's key lines; replaceBranch must still
        // take them as the same branch.
        const auto error =
            replaceBranch(store, *parseKeyName(QStringLiteral("HKEY_LOCAL_MACHINE\\software\\ZEPHLANE test")), c.file);
        ASSERT_FALSE(error) << error->line << ": " << error->message.toStdString();
        // New and Added are gone and Count is back, so the branch equals ExpectedBranch again.
        EXPECT_EQ(branchOf(store), ExpectedBranch);
        // Beside, next to the branch, is not touched by the replacement.
        EXPECT_EQ(store.openKey(RegistryRoot::LocalMachine, "SOFTWARE\\Beside"), RegistryStatus::Ok);
    }
}

// A file that cannot be imported, or a registry that refuses part of it, leaves the branch exactly as it was.
TEST(RegFileFormat, ABranchWhoseFileCannotBeImportedWhollyIsLeftAsItWas)
{
    test::TempRegistry registry;
    ASSERT_FALSE(importRegFile(registry.store(), PlatformExport));
    const KeyName branch = *parseKeyName(Branch);
    // Three files that fail: no header, an empty file, and a good export ending in a key line
    // without its closing bracket, whose error comes on its final line after all of the good part.
    for (const QByteArray& file : {QByteArray("not a registry file\r\n"), QByteArray(),
                                   PlatformExport + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zephlane Test\\Broken\r\n"}) {
        SCOPED_TRACE(file.toStdString());
        // A returned error means the replacement was refused.
        EXPECT_TRUE(replaceBranch(registry.store(), branch, file));
        EXPECT_EQ(branchOf(registry.store()), ExpectedBranch);
    }
    // A read-only connection: the file parses, but the writes fail, and the message says so.
    const auto readOnly = registry.openAgain(SqliteRegistryStore::Access::ReadOnly);
    const auto error = replaceBranch(*readOnly, branch, "REGEDIT4\r\n\r\n[" + Branch.toLatin1() + "]\r\n");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "the registry could not be written");
    // Read through the writable store, which shows that nothing changed.
    EXPECT_EQ(branchOf(registry.store()), ExpectedBranch);
}

// Values the quoted form cannot carry, and kinds the platform writes by number.
TEST(RegFileFormat, OtherValuesAreWrittenInHexadecimalAndReadBackUnchanged)
{
    // Texts with CR LF or a zero inside go as hex(1) with a terminating zero added, so "a\r\nb" is
    // 4 bytes and its line holds 5; a dword of 3 bytes is no dword and goes as hex(4); kind 11 is
    // written hex(b), its number in hexadecimal; the empty name is written @.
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
        // Windows1252 is asked for; every expected line here is ASCII.
        EXPECT_EQ(formatValue(c.value, TextEncoding::Windows1252), QString::fromLatin1(c.line));
        test::TempRegistry registry;
        // Importing the line must give the same value back, so the zero added for hex(1) is
        // dropped again on the way in.
        ASSERT_FALSE(importRegFile(registry.store(), QByteArray("REGEDIT4\r\n\r\n[HKEY_USERS\\K]\r\n") + c.line));
        QList<NamedValue> values;
        ASSERT_EQ(registry.store().values(RegistryRoot::Users, "K", values), RegistryStatus::Ok);
        // The key holds exactly this one value and nothing else.
        EXPECT_EQ(values, QList<NamedValue>{c.value});
    }
}

TEST(RegFileFormat, HexadecimalLinesStopAtEightyCharactersAndGoOnTwoBlanksIn)
{
    // Names of 0 to 39 characters shift where the data starts on the first line, so the breaks
    // fall at many different points.
    for (int nameLength = 0; nameLength < 40; ++nameLength) {
        SCOPED_TRACE(nameLength);
        const NamedValue value{QString(nameLength, u'n'), {RegBinary, bytesUpTo(200)}};
        // The text ends with CR LF, so the last piece of the split is empty.
        const QStringList lines = formatValue(value, TextEncoding::Windows1252).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.back(), QString());
        QByteArray bytes;
        // The empty piece after the final CR LF is skipped; last marks the final printed line.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QString& line = lines[i];
            const bool last = i + 2 == lines.size();
            EXPECT_LE(line.size(), 80) << line.toStdString();
            // Every line but the final one ends with a comma and a backslash.
            EXPECT_EQ(line.endsWith(QStringLiteral(",\\")), !last) << line.toStdString();
            if (i > 0) {
                // Continuation lines start with exactly two blanks and no more.
                EXPECT_TRUE(line.startsWith(QStringLiteral("  ")) && line[2] != u' ') << line.toStdString();
            }
        }
        // The count includes the empty piece, so at least three printed lines are asked for.
        EXPECT_GE(lines.size(), 4);
    }
}

TEST(RegFileFormat, TextsTheCodePageCannotHoldMakeTheExportUtf8)
{
    test::TempRegistry registry;
    // Letters outside the code page, used as key name, value name and value data alike.
    const QString name = QStringLiteral("\u0141\u00f3d\u017a");
    ASSERT_EQ(registry.store().createKey(RegistryRoot::CurrentUser, "Software\\" + name), RegistryStatus::Ok);
    // An expandable string with its terminating zero, kept as UTF-8.
    ASSERT_EQ(registry.store().setValue(RegistryRoot::CurrentUser, "Software\\" + name, name,
                                        {RegExpandSz, (name + QChar(0)).toUtf8()}),
              RegistryStatus::Ok);
    const QString branch = "HKEY_CURRENT_USER\\Software\\" + name;
    const QByteArray file = exported(registry.store(), branch);
    // toHex(',') gives the stored bytes as two-digit hexadecimal pairs joined by commas, the way
    // hex(2) data is written.
    const QByteArray hexName = (name + QChar(0)).toUtf8().toHex(',');
    // The whole export is UTF-8, and the hex(2) data is the stored UTF-8 bytes as they are, not
    // turned into another encoding.
    EXPECT_EQ(file, ("REGEDIT4\r\n\r\n[" + branch + "]\r\n\"" + name + "\"=hex(2):").toUtf8() + hexName + "\r\n\r\n");

    test::TempRegistry other;
    ASSERT_FALSE(importRegFile(other.store(), file));
    // A second registry, given only the exported file, ends up with the same branch.
    EXPECT_EQ(branchOf(other.store(), branch), branchOf(registry.store(), branch));
}

// A value of every kind, with texts as the registry keeps them (UTF-8) and data that is no text.
QList<NamedValue> valuesOfEveryKind(const QString& letters, bool withBytes)
{
    // The letters as UTF-8, the form the registry keeps texts in.
    const QByteArray text = letters.toUtf8();
    // One value per kind, with texts holding a CR LF, zeros inside, a dword of only 2 bytes and a
    // kind number the writer has no name for.
    QList<NamedValue> values{
        {"", {RegSz, ""}},
        {"Text " + letters, {RegSz, text}},
        {"Lines", {RegSz, "a\r\n" + text}},
        {"Zeros", {RegSz, QByteArray("\0a\0", 3) + text + QByteArray(1, '\0')}},
        {"Expand", {RegExpandSz, "%WINDIR%\\" + text + QByteArray(1, '\0')}},
        {"Multi", {RegMultiSz, text + QByteArray("\0b\0\0", 4)}},
        {"Number", dword(0x80000001)},
        {"Short", {RegDword, "\x01\x02"}},
        {"Blob", {RegBinary, bytesUpTo(90)}},
        {"None", {RegNone, {}}},
        {"Other", {0x1234abcd, "\xe9\xc3\xa9"}},
    };
    if (!withBytes)
        return values;
    // Bytes that are no text: not UTF-8, half a UTF-16 character, a byte-order mark.
    return values + QList<NamedValue>{
                        {"Legacy", {RegSz, "caf\xe9"}},
                        {"Legacy zero", {RegSz, QByteArray("\xe9\0", 2)}},
                        {"Half", {RegExpandSz, QByteArray("a\0\0\xd8", 4)}},
                        {"Marked", {RegMultiSz, "\xef\xbb\xbfx"}},
                        {"Mark16", {RegSz, "\xff\xfex\0"}},
                    };
}

TEST(RegFileFormat, EveryValueExportedAndImportedAgainIsTheSameValue)
{
    const struct {
        const char* name;
        QString letters;
        bool withBytes;
        TextEncoding encoding;
    } cases[] = {
        // ASCII, which reads the same whatever it is taken for.
        {"plain", "Zephlane", false, TextEncoding::Utf8},
        {"code page letters", QString::fromUtf8("\xc3\x85sa \xc3\x96lund \xe2\x82\xac"), false,
         TextEncoding::Windows1252},
        // Windows-1252 bytes that are valid UTF-8 would read back as other letters.
        {"code page letters that look like UTF-8", QString::fromUtf8("\xc3\x83\xc2\xa9"), false, TextEncoding::Utf8},
        {"letters the code page lacks",
         QString::fromUtf8("\xc5\x81\xc3\xb3"
                           "d\xc5\xba \xe6\x97\xa5"),
         false, TextEncoding::Utf8},
        {"plain with bytes", "Zephlane", true, TextEncoding::Utf8},
        {"code page letters with bytes", QString::fromUtf8("\xc3\xa9"), true, TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<NamedValue> values = valuesOfEveryKind(c.letters, c.withBytes);
        test::TempRegistry registry;
        const QString key = "Software\\" + c.letters + "\\Sub";
        // createKey makes the missing parent too, so the branch reads back as two sections, the
        // parent with no values and Sub.
        ASSERT_EQ(registry.store().createKey(RegistryRoot::Users, key), RegistryStatus::Ok);
        for (const NamedValue& value : values)
            ASSERT_EQ(registry.store().setValue(RegistryRoot::Users, key, value.name, value.value), RegistryStatus::Ok);
        const QString branch = "HKEY_USERS\\Software\\" + c.letters;
        const QByteArray file = exported(registry.store(), branch);
        // The encoding the export was written in, as detectEncoding finds it in the bytes; plain
        // ASCII counts as Utf8 here.
        EXPECT_EQ(detectEncoding(file), c.encoding) << file.toStdString();

        test::TempRegistry other;
        const auto error = importRegFile(other.store(), file);
        // On failure the whole file is printed with the error's line and message.
        ASSERT_FALSE(error) << error->line << ": " << error->message.toStdString() << "\n" << file.toStdString();
        const QList<KeySection> back = branchOf(other.store(), branch);
        // The copy's branch equals the original's, value for value.
        EXPECT_EQ(back, branchOf(registry.store(), branch)) << file.toStdString();
        ASSERT_EQ(back.size(), 2);
        // Sub, the second section, holds every value, none lost or merged.
        EXPECT_EQ(back[1].values.size(), values.size());
        // And once more, from the file exported from the copy: nothing drifts.
        EXPECT_EQ(exported(other.store(), branch), file);
    }
}

// The platform's editor writes a key typed with a backslash at its end with that backslash.
TEST(RegFileFormat, AKeyLineWithABackslashAtItsEndNamesTheSameKey)
{
    test::TempRegistry registry;
    // Three key lines end in a backslash: a key under Software, the root itself, and a deletion of
    // a key that does not exist, which is no error.
    ASSERT_FALSE(importRegFile(registry.store(), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Test\\Sub\\]\r\n"
                                                 "\"A\"=dword:00000001\r\n[HKEY_CURRENT_USER\\]\r\n\"B\"=\"x\"\r\n"
                                                 "[-HKEY_CURRENT_USER\\Software\\Gone\\]\r\n"));
    RegistryValue value;
    // The value is found under the key's name without the backslash, reading at most 4 bytes.
    EXPECT_EQ(registry.store().queryValue(RegistryRoot::CurrentUser, "Software\\Test\\Sub", "A", 4, value),
              RegistryStatus::Ok);
    EXPECT_EQ(value, dword(1));
    // B sits on the root key itself, reached with an empty subkey.
    EXPECT_EQ(registry.store().queryValue(RegistryRoot::CurrentUser, "", "B", 4, value), RegistryStatus::Ok);
    QStringList children;
    // Sub is the only child, so the trailing backslash made no key with an empty name.
    ASSERT_EQ(registry.store().subKeys(RegistryRoot::CurrentUser, "Software\\Test", children), RegistryStatus::Ok);
    EXPECT_EQ(children, QStringList({"Sub"}));
}

// Keys and values whose names an earlier version stored with a zero inside still export and delete whole.
TEST(RegFileFormat, ABranchHoldingNamesWithAZeroStillExportsAndDeletes)
{
    test::TempRegistry registry;
    // The key the inserted rows hang from.
    ASSERT_EQ(registry.store().createKey(RegistryRoot::LocalMachine, "SOFTWARE\\Old"), RegistryStatus::Ok);
    // The store's file is opened directly with SQLite to write rows whose names hold a zero
    // straight into its tables.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(registry.path()).constData(), &db), SQLITE_OK);
    // Adds a child key K, zero, x and two dword values V, zero, a and V, zero, b under Old; folded
    // holds the same names in lower case, and x'01000000' is the dword 1.
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO reg_keys (parent, name, folded) SELECT id, 'K' || char(0) || 'x', "
                           "'k' || char(0) || 'x' FROM reg_keys WHERE name = 'Old';"
                           "INSERT INTO reg_values (key_id, name, folded, type, data) SELECT id, 'V' || char(0) || n, "
                           "'v' || char(0) || n, 4, x'01000000' FROM reg_keys, (SELECT 'a' AS n UNION SELECT 'b') "
                           "WHERE name = 'Old'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the store is used again.
    sqlite3_close(db);
    // SOFTWARE is exported, so Old and its child are inside the branch.
    const QByteArray file = exported(registry.store(), "HKEY_LOCAL_MACHINE\\SOFTWARE");
    // The length is given because a QByteArray built from a literal alone would end at its first
    // zero; each value line is 22 bytes, so the two make 44.
    EXPECT_TRUE(file.contains(QByteArray("\"V\0a\"=dword:00000001\r\n\"V\0b\"=dword:00000001\r\n", 44)))
        << file.toStdString();
    // 37 bytes: the whole key line, brackets and inner zero included.
    EXPECT_TRUE(file.contains(QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old\\K\0x]", 37))) << file.toStdString();
    // deleteBranch takes Old along with the child whose name holds a zero.
    EXPECT_EQ(deleteBranch(registry.store(), *parseKeyName(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Old")), RegistryStatus::Ok);
    EXPECT_EQ(registry.store().openKey(RegistryRoot::LocalMachine, "SOFTWARE\\Old"), RegistryStatus::KeyNotFound);
}

} // namespace
} // namespace zl::platform::regedit
