/*
 * Checks that importRegFile refuses broken files as a whole: each test starts from a registry
 * holding SOFTWARE\Kept with one value, feeds in a bad file, and compares the full contents with
 * the snapshot SetUp took. An error carries the number of the line it was found on, counted from
 * 1, and a message; the tests check the exact line and match part of the message. The cases cover
 * bad headers, bad value data, bad key lines, names the registry cannot keep, UTF-16 half
 * characters, UTF-16 without its mark, and files damaged at random.
 */
#include "platform/regedit/reg_file_import.h"
#include "registry_contents.h"
#include "support/temp_registry.h"

#include <gtest/gtest.h>
#include <random>

namespace zl::platform::regedit {
namespace {

using test::registryContents;

// A literal with a zero inside, all of it.
template <std::size_t N> QByteArray withNul(const char (&text)[N])
{
    // N counts the literal's terminating zero, so N - 1 keeps every byte before it, inner zeros
    // too, where a plain char pointer would stop at the first zero.
    return QByteArray(text, qsizetype(N - 1));
}

// A registry with something in it, so that a change would show.
class MalformedRegFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A key and a value that a partial import would change or delete.
        ASSERT_EQ(store().createKey(RegistryRoot::LocalMachine, "SOFTWARE\\Kept"), RegistryStatus::Ok);
        ASSERT_EQ(store().setValue(RegistryRoot::LocalMachine, "SOFTWARE\\Kept", "Value", {RegSz, "before"}),
                  RegistryStatus::Ok);
        // Snapshot of the whole registry that expectUnchanged compares against.
        m_before = registryContents(store());
    }

    RegistryStore& store() { return m_registry.store(); }
    void expectUnchanged() { EXPECT_EQ(registryContents(store()), m_before); }

    // gtest makes a new fixture for each test, so each test starts from a new temporary registry.
    test::TempRegistry m_registry;
    QList<KeySection> m_before;
};

// Each file begins well: its first lines would create a key, change a value and delete one, so that a
// partial import would show. The error is on the line given.
TEST_F(MalformedRegFile, IsRefusedWholeWithTheLineOfItsFirstError)
{
    const QByteArray goodStart = "REGEDIT4\r\n"
                                 "\r\n"
                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n"
                                 "\"A\"=dword:00000001\r\n"
                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept]\r\n"
                                 "\"Value\"=\"after\"\r\n";
    const struct {
        QByteArray file;
        int line;
        const char* says;
    } cases[] = {
        {"", 1, "begins with"},
        {"REGEDIT5\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n", 1, "begins with"},
        {"Windows Registry Editor Version 5.00", 1, ""}, // header alone: fine, checked below as no error
        {goodStart + "\"B\"=dword:123456789\r\n", 7, "one to eight hexadecimal digits"},
        {goodStart + "\"B\"=dword:\r\n", 7, "one to eight"},
        {goodStart + "\"B\"=dword:12g4\r\n", 7, "one to eight"},
        {goodStart + "\"B\"=hex:01,,02\r\n", 7, "missing"},
        {goodStart + "\"B\"=hex:01,02,\r\n", 7, "missing"},
        {goodStart + "\"B\"=hex:01,zz\r\n", 7, "\"zz\" is not a byte"},
        {goodStart + "\"B\"=hex:1ff\r\n", 7, "\"1ff\" is not a byte"},
        {goodStart + "\"B\"=hex:01,02,\\\r\n  03,04,\\\r\n  05,x6\r\n", 9, "\"x6\" is not a byte"},
        {goodStart + "\"B\"=hex:01,02,\\\r\n", 7, "file ends"},
        {goodStart + "\"B\"=hex(zz):00\r\n", 7, "hex(n):"},
        {goodStart + "\"B\"=hex():00\r\n", 7, "hex(n):"},
        {goodStart + "\"B\"=hexa:00\r\n", 7, "hex(n):"},
        {goodStart + "\"B\"=hex\r\n", 7, "\"hex\" is followed by"},
        {goodStart + "\"B\"=\"unterminated\r\n", 7, "no closing quotation mark"},
        {goodStart + "\"B\"=\"C:\\Windows\"\r\n", 7, "backslash"},
        {goodStart + "\"B\"=\"x\" extra\r\n", 7, "nothing may follow"},
        {goodStart + "\"B\"=plain\r\n", 7, "a value is"},
        {goodStart + "\"B\" dword:00000001\r\n", 7, "followed by \"=\""},
        {goodStart + "\"B=\"x\"\r\n", 7, "followed by \"=\""},
        {goodStart + "hello\r\n", 7, "neither a key line"},
        {goodStart + "[HKEY_NOWHERE\\Soft]\r\n", 7, "is not a key"},
        {goodStart + "[HKEY_LOCAL_MACHINE\\A\\\\B]\r\n", 7, "is not a key"},
        {goodStart + "[HKEY_LOCAL_MACHINE\\A\\\\]\r\n", 7, "is not a key"},
        {goodStart + "[HKEY_LOCAL_MACHINE\\]\r\n[\\]\r\n", 8, "is not a key"},
        // Names the registry cannot keep as they are written.
        {goodStart + withNul("[HKEY_LOCAL_MACHINE\\A\0B]\r\n"), 7, "U+0000"},
        {goodStart + withNul("\"B\0C\"=\"x\"\r\n"), 7, "U+0000"},
        {goodStart + withNul("\"\0\"=dword:00000001\r\n"), 7, "U+0000"},
        {goodStart + "[HKEY_LOCAL_MACHINE\\A\r\n", 7, "ends with \"]\""},
        {goodStart + "[-HKEY_LOCAL_MACHINE]\r\n", 7, "root key cannot be deleted"},
        {goodStart + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept]\r\n\"C\"=\"x\"\r\n", 8, "must follow the line of its key"},
        {"REGEDIT4\r\n\"A\"=\"x\"\r\n", 2, "must follow the line of its key"},
        {goodStart + "\r\n; a comment\r\n\r\n\x01\x02\x03\r\n", 10, "neither a key line"},
        {goodStart + "\"B\"=hex:01\r\"C\"=dword:1\r\"D\"=dword:\r", 9, "one to eight"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const auto error = importRegFile(store(), c.file);
        // The header alone is a valid, empty file.
        if (c.file == "Windows Registry Editor Version 5.00") {
            EXPECT_FALSE(error);
            continue;
        }
        ASSERT_TRUE(error);
        // The line of the first error, not of any later one.
        EXPECT_EQ(error->line, c.line) << error->message.toStdString();
        // Only part of the message is matched.
        EXPECT_TRUE(error->message.contains(QLatin1StringView(c.says))) << error->message.toStdString();
        // Nothing from the good start is kept.
        expectUnchanged();
    }
}

// In a UTF-16 file a name can hold half of a character, which no name in the registry can keep.
TEST_F(MalformedRegFile, NamesWithHalfACharacterAreRefusedWithTheirLine)
{
    // UTF-16 with the FF FE mark, followed by the code units in host memory order.
    const auto utf16 = [](const QString& text) {
        return QByteArray("\xff\xfe", 2) +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    };
    const QString start = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n\"A\"=dword:00000001\r\n");
    // A high and a low surrogate, the two halves of one character.
    const QChar high(char16_t(0xd83d));
    const QChar low(char16_t(0xde00));
    const struct {
        QString file;
        int line;
    } cases[] = {
        {start + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\" + high + "]\r\n", 5},
        {start + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\" + low + high + "]\r\n", 5},
        {start + "\r\n\"" + low + "\"=\"x\"\r\n", 6},
        {start + "\"x" + high + "\"=-\r\n", 5},
        {start + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept" + high + "]\r\n", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const auto error = importRegFile(store(), utf16(c.file));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->line, c.line);
        EXPECT_TRUE(error->message.contains("half of a character")) << error->message.toStdString();
        expectUnchanged();
    }
    // A whole character made of two halves is a name like any other.
    EXPECT_FALSE(importRegFile(store(), utf16(start + "\"" + high + low + "\"=\"x\"\r\n")));
}

TEST_F(MalformedRegFile, Utf16WithoutItsMarkIsNotTakenForARegistryFile)
{
    const QString text = QStringLiteral("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\r\n");
    const auto error = importRegFile(
        store(), QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t))));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 1);
    expectUnchanged();
}

// Random damage to a good file: the import never crashes, and either takes the whole file or leaves the
// registry exactly as it was, with a line inside the file.
TEST_F(MalformedRegFile, RandomDamageNeverCrashesAndNeverImportsHalfAFile)
{
    // A good file using each kind of line: key, default value, escapes, dword, continued hex,
    // multi-string, value deletion and key deletion.
    const QByteArray good = "REGEDIT4\r\n"
                            "\r\n"
                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Fuzz]\r\n"
                            "@=\"\"\r\n"
                            "\"Text\"=\"a \\\\ b \\\" c\"\r\n"
                            "\"Number\"=dword:0000002a\r\n"
                            "\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                            "  16,17,18\r\n"
                            "\"Lines\"=hex(7):61,00,62,00,00\r\n"
                            "\"Gone\"=-\r\n"
                            "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept]\r\n";
    // Characters that carry meaning in the syntax, and a zero.
    const char specials[] = {'"', '\\', '[', ']', '=', ',', '\r', '\n', ':', '-', '@', '\0', ';', '(', ')'};
    // A fixed seed, so every run damages the files in the same way.
    std::mt19937 random(20261213);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray file = good;
        // One to three damages per file.
        const int damages = 1 + int(random() % 3);
        for (int d = 0; d < damages; ++d) {
            // At most twelve bytes are removed from a file far longer, so the file never becomes
            // empty and the modulo is never by zero.
            const auto at = qsizetype(random() % std::uint32_t(file.size()));
            // Half the time a special character, otherwise any byte.
            const char c = random() % 2 ? specials[random() % sizeof(specials)] : char(random() & 0xff);
            // Replace one byte, insert one, or remove one to four.
            switch (random() % 3) {
            case 0:
                file[at] = c;
                break;
            case 1:
                file.insert(at, c);
                break;
            default:
                file.remove(at, 1 + qsizetype(random() % 4));
            }
        }
        SCOPED_TRACE(file.toStdString());
        // Taken each round, since a file that imports changes the registry for the rounds after
        // it.
        const QList<KeySection> before = registryContents(store());
        const auto error = importRegFile(store(), file);
        if (!error)
            continue;
        ++refused;
        EXPECT_GE(error->line, 1);
        // Every CR and every LF is counted, so a CR LF pair counts twice; this is only an upper
        // bound.
        EXPECT_LE(error->line, file.count('\n') + file.count('\r') + 1);
        EXPECT_FALSE(error->message.isEmpty());
        EXPECT_EQ(registryContents(store()), before);
    }
    // More than a quarter of the 400 files must be refused, so the checks on refused files really
    // run.
    EXPECT_GT(refused, 100);
}

} // namespace
} // namespace zl::platform::regedit
