/*
 * Tests the profile file functions on files in a temporary folder. readProfileString and
 * readProfileSection must find the same values under the same rules of case, trimming, quotes,
 * line ends, encodings and length. writeProfileString must change only the one entry and keep the
 * file's line ends, encoding and permissions. It must refuse any write it cannot make without
 * changing how other entries read, leave the file untouched on failure, and put a new file in
 * place instead of rewriting the old one.
 */
#include "platform/files/profile_file.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zl::platform {
namespace {

using test::readFile;
using test::utf16LE;

// The length passed to every read; a longer value is cut to this many UTF-16 units.
constexpr int maxChars = 2999;

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name = QStringLiteral("test.ini")) const { return m_dir.filePath(name); }

    // Writes the bytes and gives back the path; EXPECT lets a failed write show without ending the
    // test at once.
    QString create(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        EXPECT_TRUE(test::writeFile(path(name), bytes));
        return path(name);
    }

    // Lists every entry, so a temporary file left behind by a write would show.
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir m_dir;
};

TEST_F(ProfileFile, ReadsEntriesWithTheProfileRules)
{
    // Keys and section names are trimmed and matched in any case. A value is trimmed and loses one
    // pair of matching quotes, so "x' and a lone quote stay as they are. The first of two keys
    // differing in case wins, and only the first of two same-named sections is searched, so Later
    // in [main] is never found. Orphan stands before any section, a line without = or starting
    // with ; reads as empty, and text after the closing bracket is ignored.
    const QList<QByteArray> lines = {
        "Orphan=before any section",
        "; Zephlane test file",
        "[Main]",
        "  Name =  Zephlane  ",
        "quoted=\"  padded  \"",
        "single='x'",
        "mismatched=\"x'",
        "lone=\"",
        "inner=a \"b\" c",
        "Equation=a=b",
        "Dup=first",
        "dup=second",
        "NoEquals line",
        ";Commented=yes",
        "Empty=",
        "",
        "  [ Spaced Section ]  trailing text",
        "Key=spaced",
        "[main]",
        "Later=only in the second section",
        "Name=second section",
    };
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Main", "Name", "Zephlane"},
        {"MAIN", "name", "Zephlane"},
        {" Main ", " Name ", "Zephlane"},
        {"Main", "quoted", "  padded  "},
        {"Main", "single", "x"},
        {"Main", "mismatched", "\"x'"},
        {"Main", "lone", "\""},
        {"Main", "inner", "a \"b\" c"},
        {"Main", "Equation", "a=b"},
        {"Main", "DUP", "first"},
        {"Main", "NoEquals line", ""},
        {"Main", "Commented", ""},
        {"Main", ";Commented", ""},
        {"Main", "Empty", ""},
        {"Main", "Orphan", ""},
        {"Spaced Section", "Key", "spaced"},
        {"Main", "Later", ""},
        {"Missing", "Name", ""},
        {"Main", "Missing", ""},
    };
    struct LineEnd {
        const char* name;
        QByteArray bytes;
    };
    // Every case is read from a file with each kind of line end, and the last line ends too.
    const LineEnd lineEnds[] = {{"LF", "\n"}, {"CRLF", "\r\n"}, {"lone CR", "\r"}};
    for (const LineEnd& lineEnd : lineEnds) {
        const QString file = create(lines.join(lineEnd.bytes) + lineEnd.bytes);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << lineEnd.name << " " << c.section << "/" << c.key);
            const QString section = QString::fromLatin1(c.section);
            const QString key = QString::fromLatin1(c.key);
            EXPECT_EQ(readProfileString(section, key, file, maxChars).toStdString(), c.expected);
            // A whole section read must give the same value as a single read.
            EXPECT_EQ(readProfileSection(section, file, maxChars).value(key).toStdString(), c.expected);
        }
    }
}

TEST_F(ProfileFile, CutsLongValues)
{
    const QString smiley = QString::fromUtf8("\xf0\x9f\x98\x80");
    struct Case {
        const char* name;
        QString value;
        QString expected;
    };
    // Values are cut after quotes are stripped. The smiley is two UTF-16 units, so 2998 letters
    // and the smiley make 3000 units. A cut at 2999 would fall between the two, so the whole
    // character is dropped and 2998 letters remain.
    const Case cases[] = {
        {"longer than the limit", QString(3500, u'v'), QString(maxChars, u'v')},
        {"exactly the limit", QString(maxChars, u'w'), QString(maxChars, u'w')},
        {"quotes are removed before the cut", u'"' + QString(maxChars, u'q') + u'"', QString(maxChars, u'q')},
        {"a character is not split", QString(maxChars - 1, u's') + smiley, QString(maxChars - 1, u's')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = create("[Long]\nValue=" + c.value.toUtf8() + "\n");
        EXPECT_EQ(readProfileString(QStringLiteral("Long"), QStringLiteral("Value"), file, maxChars), c.expected);
        EXPECT_EQ(readProfileSection(QStringLiteral("Long"), file, maxChars).value(u"Value"), c.expected);
    }
}

TEST_F(ProfileFile, ReadsWhatCannotBeReadAsEmpty)
{
    // Neither the missing test.ini nor a path beneath it can be read, and both read as empty
    // rather than failing.
    for (const QString& unreadable : {path(), path() + QStringLiteral("/x.ini")}) {
        EXPECT_EQ(readProfileString(QStringLiteral("Main"), QStringLiteral("Name"), unreadable, maxChars), QString());
        EXPECT_EQ(readProfileSection(QStringLiteral("Main"), unreadable, maxChars).value(u"Name"), QString());
    }
}

TEST_F(ProfileFile, ReadsUtf8AndLegacyFiles)
{
    const QString expected = QString::fromUtf8("Português");
    // In turn: a file with a byte that is not UTF-8, read as Windows-1252; plain UTF-8; UTF-8 with
    // a byte order mark; the same with a stray invalid byte, where the mark still decides; lone
    // carriage returns ending lines; UTF-16LE with a mark; and UTF-16 characters whose bytes hold
    // line-break values that must not end a line.
    const QByteArray files[] = {
        "[Lang]\r\nName=Portugu\xeas\r\n",
        "[Lang]\nName=Portugu\xc3\xaas\n",
        "\xef\xbb\xbf[Lang]\nName=Portugu\xc3\xaas\n",
        "\xef\xbb\xbf[Lang]\nName=Portugu\xc3\xaas\nBroken=\xff\n",
        "[Lang]\nName=Portugu\xc3\xaas\rOther=x\r",
        utf16LE(u"\ufeff[Lang]\r\nName=Portugu\u00eas\r\n"),
        utf16LE(u"\ufeff[Lang]\rName=Portugu\u00eas\rOther=\u010a\u0d0d"),
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(readProfileString(QStringLiteral("lang"), QStringLiteral("name"), create(bytes), maxChars), expected);
        EXPECT_EQ(readProfileSection(QStringLiteral("lang"), create(bytes), maxChars).value(u"name"), expected);
    }
}

// A section read at once finds each key as a single read does, whatever case either is written in: letters
// beyond ASCII, characters outside the first plane, and what folds to more than one letter.
TEST_F(ProfileFile, ASectionFindsEveryKeyAsASingleReadDoes)
{
    // The second [sprache] section repeats Größe, so a lookup that fell through to it would show.
    const QString file = create(QString::fromUtf8("[Sprache]\n"
                                                  "Größe=size\n"
                                                  "ÉTÉ=summer\n"
                                                  "\xf0\x90\x90\x80=deseret\n"
                                                  "Straße=street\n"
                                                  "İstanbul=city\n"
                                                  "ǅ=titlecase\n"
                                                  "[sprache]\n"
                                                  "Größe=second section\n")
                                    .toUtf8());
    const char* const keys[] = {
        "Größe",    "GRÖSSE",           "grösse",           "größe",   "GRÖßE",   "été",
        "ÉtÉ",      "\xf0\x90\x90\xa8", "\xf0\x90\x90\x80", "STRASSE", "strasse", "straße",
        "istanbul", "i̇stanbul",         "İSTANBUL",         "ǆ",       "Ǆ",       "ǅ",
        " Größe ",  "Missing",
    };
    const ProfileSection section = readProfileSection(QStringLiteral("SPRACHE"), file, maxChars);
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        const QString name = QString::fromUtf8(key);
        EXPECT_EQ(section.value(name), readProfileString(QStringLiteral("SPRACHE"), name, file, maxChars));
    }
    // Two results are fixed outright: GRÖßE finds Größe in the first section, and the small
    // Deseret letter finds its capital.
    EXPECT_EQ(section.value(u"GRÖßE"), "size");
    EXPECT_EQ(section.value(QString::fromUtf8("\xf0\x90\x90\xa8")), "deseret");
}

TEST_F(ProfileFile, WritesOnlyTheEntryItself)
{
    // A file with a comment, a padded key, a section holding only a comment and a blank line, and
    // a last section.
    const QByteArray system = "; Zephlane test\r\n"
                              "[boot]\r\n"
                              "  shell = Explorer.exe  \r\n"
                              "drivers=mmsystem.dll\r\n"
                              "\r\n"
                              "[Direct3D]\r\n"
                              "; no entries yet\r\n"
                              "\r\n"
                              "[386Enh]\r\n"
                              "   MaxBPs=768\r\n"
                              "\r\n";
    // The whole file as expected after a write: the original with one piece of it changed.
    const auto edited = [&system](const char* before, const char* after) {
        // Replaces the one piece and leaves the rest of the file byte for byte.
        return QByteArray(system).replace(before, after);
    };
    struct Case {
        const char* name;
        QByteArray original;
        const char* section;
        const char* key;
        QString value;
        QByteArray expected;
    };
    // Writing Other.exe to SHELL in BOOT turns "  shell = Explorer.exe  " into "  shell =
    // Other.exe": the key keeps its spelling and padding, and the value loses its padding. A new
    // key follows the last entry of the first matching section, before any blank line. A new
    // section goes at the end with trimmed names. New lines take the file's own line end, and a
    // file without a final one stays so unless a section is added. Windows-1252 stays
    // Windows-1252, and a byte order mark stays.
    const Case cases[] = {
        {"existing key keeps its spelling and line end", system, "BOOT", "SHELL", "Other.exe",
         edited("  shell = Explorer.exe  \r\n", "  shell = Other.exe\r\n")},
        {"existing key emptied", system, "boot", "drivers", "", edited("drivers=mmsystem.dll\r\n", "drivers=\r\n")},
        {"new key after the last entry", system, "boot", "network.drv", "x.drv",
         edited("drivers=mmsystem.dll\r\n", "drivers=mmsystem.dll\r\nnetwork.drv=x.drv\r\n")},
        {"new key in a section without entries", system, "direct3d", "MMX Fastpath", "1",
         edited("[Direct3D]\r\n", "[Direct3D]\r\nMMX Fastpath=1\r\n")},
        {"new key in the last section", system, "386Enh", "MinSPs", "4",
         edited("MaxBPs=768\r\n", "MaxBPs=768\r\nMinSPs=4\r\n")},
        {"new section", system, " DirectDraw ", " ModeXOnly ", "1", system + "[DirectDraw]\r\nModeXOnly=1\r\n"},
        {"no line end at the end: replace", "[a]\nx=1", "a", "x", "3", "[a]\nx=3"},
        {"no line end at the end: new key", "[a]\nx=1", "a", "y", "2", "[a]\nx=1\ny=2"},
        {"no line end at the end: new section", "[a]\nx=1", "b", "y", "2", "[a]\nx=1\n[b]\ny=2\n"},
        {"first of two same-named sections", "[a]\nx=1\n[b]\n[A]\nx=2\n", "A", "X", "9", "[a]\nx=9\n[b]\n[A]\nx=2\n"},
        {"new key goes to the first same-named section", "[a]\nx=1\n[b]\n[A]\nx=2\n", "a", "y", "0",
         "[a]\nx=1\ny=0\n[b]\n[A]\nx=2\n"},
        {"empty file", "", "s", "k", "v", "[s]\nk=v\n"},
        {"legacy file stays legacy", "[Lang]\r\nName=Portugu\xeas\r\n", "Lang", "Other", QString::fromUtf8("Français"),
         "[Lang]\r\nName=Portugu\xeas\r\nOther=Fran\xe7"
         "ais\r\n"},
        {"legacy file takes a character beyond Latin-1", "[Lang]\r\nName=Portugu\xeas\r\n", "Lang", "Price",
         QString::fromUtf8("5 €"), "[Lang]\r\nName=Portugu\xeas\r\nPrice=5 \x80\r\n"},
        {"byte order mark stays", "\xef\xbb\xbf[Lang]\nName=x\n", "Lang", "Name", QString::fromUtf8("ê"),
         "\xef\xbb\xbf[Lang]\nName=\xc3\xaa\n"},
        {"byte order mark before a section without entries", "\xef\xbb\xbf[Lang]\n", "lang", "New", "z",
         "\xef\xbb\xbf[Lang]\nNew=z\n"},
        {"byte order mark decides before a byte that is not UTF-8", "\xef\xbb\xbf[Lang]\nBad=\xff\n", "Lang", "Name",
         QString::fromUtf8("ê"), "\xef\xbb\xbf[Lang]\nBad=\xff\nName=\xc3\xaa\n"},
        {"lone carriage return ends a line: the next entry stays", "[a]\nb=2\rc=3\n", "a", "b", "9", "[a]\nb=9\rc=3\n"},
        {"lone carriage returns: new key", "[a]\rx=1\r[b]\r", "a", "y", "2", "[a]\rx=1\ry=2\r[b]\r"},
        {"lone carriage returns: new section", "[a]\rx=1\r", "b", "y", "2", "[a]\rx=1\r[b]\ry=2\r"},
        {"lone carriage returns, none at the end: new key", "[a]\rx=1", "a", "y", "2", "[a]\rx=1\ry=2"},
        {"UTF-16: existing key", utf16LE(u"\ufeff[Lang]\r\nName=x\r\nNext=y\r\n"), "lang", "name",
         QString::fromUtf8("日本"), utf16LE(u"\ufeff[Lang]\r\nName=\u65e5\u672c\r\nNext=y\r\n")},
        {"UTF-16: new key", utf16LE(u"\ufeff[Lang]\r\nName=x\r\n"), "Lang", "Other", "z",
         utf16LE(u"\ufeff[Lang]\r\nName=x\r\nOther=z\r\n")},
        {"UTF-16: new section", utf16LE(u"\ufeff[Lang]\nName=x\n"), "More", "Other", "z",
         utf16LE(u"\ufeff[Lang]\nName=x\n[More]\nOther=z\n")},
        {"UTF-16: characters holding line-break bytes", utf16LE(u"\ufeff[L]\r\u010a=\u0d0d\rk=v\r"), "L", "k", "w",
         utf16LE(u"\ufeff[L]\r\u010a=\u0d0d\rk=w\r")},
        {"UTF-16: mark alone", utf16LE(u"\ufeff"), "s", "k", "v", utf16LE(u"\ufeff[s]\nk=v\n")},
    };
    // Each case gets a fresh test.ini, and the value written must read back unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = create(c.original);
        const QString section = QString::fromLatin1(c.section);
        const QString key = QString::fromLatin1(c.key);
        ASSERT_TRUE(writeProfileString(section, key, c.value, file));
        EXPECT_EQ(readFile(file).toStdString(), c.expected.toStdString());
        EXPECT_EQ(readProfileString(section, key, file, maxChars), c.value);
    }
}

TEST_F(ProfileFile, CreatesAMissingFile)
{
    ASSERT_TRUE(writeProfileString(QStringLiteral("DirectDraw"), QStringLiteral("ModeXOnly"), QStringLiteral("1"),
                                   path(QStringLiteral("new.ini"))));
    // A missing file is made with line feeds and no byte order mark, and nothing else is left
    // beside it.
    EXPECT_EQ(readFile(path(QStringLiteral("new.ini"))), QByteArray("[DirectDraw]\nModeXOnly=1\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("new.ini")});
}

TEST_F(ProfileFile, RefusesWritesItCannotDoSoundly)
{
    const QByteArray original = "[Main]\nName=Zephlane\n";
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        QString value;
    };
    // Each of these would read back as something else. A line break splits the entry, a bracket or
    // equals sign moves where a name ends, and a leading ; or [ makes a comment or a section. An
    // empty key names nothing, and a lone surrogate has no valid encoding.
    const Case cases[] = {
        {"line feed in the value", "Main", "Name", "two\nlines"},
        {"carriage return in the value", "Main", "Name", "two\rlines"},
        {"line break in the key", "Main", "Na\nme", "x"},
        {"line break in the section", "Ma\nin", "Name", "x"},
        {"bracket in the section", "Ma]in", "Name", "x"},
        {"equals sign in the key", "Main", "Na=me", "x"},
        {"empty key", "Main", "  ", "x"},
        {"key that reads as a comment", "Main", ";Name", "x"},
        {"key that reads as a section", "Main", "[Name", "x"},
        {"lone surrogate", "Main", "Name", QString(QChar(0xd800))},
    };
    const QString file = create(original);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(writeProfileString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.value, file));
        EXPECT_EQ(readFile(file), original);
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("test.ini")});
}

// Windows-1252 has no Japanese, and a UTF-16 file of an odd length has no place for new characters: rather
// than convert the whole file or lose the new text, the write is refused.
TEST_F(ProfileFile, RefusesTextAFileCannotHold)
{
    const QByteArray legacy = "[Lang]\r\nName=Portugu\xeas\r\n";
    const QString japanese = QString::fromUtf8("日本");
    struct Case {
        const char* name;
        QByteArray original;
        QString section;
        QString key;
        QString value;
    };
    const Case cases[] = {
        {"value of an existing key", legacy, "Lang", "Name", japanese},
        {"value of a new key", legacy, "Lang", "Other", japanese},
        {"name of a new key", legacy, "Lang", japanese, "x"},
        {"name of a new section", legacy, japanese, "Name", "x"},
        {"UTF-16 file cut in the middle of a character", utf16LE(u"\ufeff[Lang]\r\nName=x\r\n") + "x", "Lang", "Other",
         "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = create(c.original);
        EXPECT_FALSE(writeProfileString(c.section, c.key, c.value, file));
        EXPECT_EQ(readFile(file).toStdString(), c.original.toStdString());
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("test.ini")});
}

// A Windows-1252 file is told from UTF-8 only by bytes that are not valid UTF-8. A write that would take the
// last of them away, or make them valid, would have every other entry read differently afterwards: such a
// write is refused; any other keeps the file Windows-1252, and the other entries read as before.
TEST_F(ProfileFile, AWindows1252FileKeepsHowItsOtherEntriesRead)
{
    // "Acute" reads as one accented letter, "Pair" as the two letters that are the UTF-8 bytes of that letter.
    const QByteArray legacy = "[Lang]\r\nAcute=\xe9\r\nPair=\xc3\xa9\r\n";
    const QString acute = QString::fromUtf8("\xc3\xa9");
    const QString pair = QString::fromUtf8("\xc3\x83\xc2\xa9");
    const struct {
        const char* name;
        QByteArray original;
        const char* key;
        QString value;
        bool written;
    } cases[] = {
        {"the last byte that is not UTF-8 replaced by a plain letter", legacy, "Acute", "x", false},
        {"the last byte that is not UTF-8 made UTF-8", legacy, "Acute", pair, false},
        {"another entry changed", legacy, "Pair", "x", true},
        {"an entry added", legacy, "New", acute, true},
        {"an entry added in the two letters", legacy, "New", pair, true},
        {"nothing else outside ASCII", "[Lang]\r\nAcute=\xe9\r\nPlain=y\r\n", "Acute", "x", true},
    };
    // Acute's byte is the only one that isn't UTF-8. Writing x over it, or the pair, whose
    // Windows-1252 bytes form a valid UTF-8 letter, would leave the whole file valid UTF-8. Pair
    // would then read as one letter, so both writes are refused. Where the other entries are plain
    // ASCII, as in the last case, they read the same either way, so the write goes ahead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = create(c.original);
        QStringList before;
        for (const char* key : {"Acute", "Pair", "Plain"})
            before << readProfileString("Lang", key, file, maxChars);
        EXPECT_EQ(writeProfileString("Lang", c.key, c.value, file), c.written);
        if (!c.written) {
            EXPECT_EQ(readFile(file).toStdString(), c.original.toStdString());
            continue;
        }
        EXPECT_EQ(readProfileString("Lang", c.key, file, maxChars), c.value);
        // before holds one read per key in this order; the written key's read is dropped so each
        // other key meets its own earlier value.
        for (const char* key : {"Acute", "Pair", "Plain"}) {
            if (QLatin1StringView(key) != QLatin1StringView(c.key))
                EXPECT_EQ(readProfileString("Lang", key, file, maxChars), before.takeFirst()) << key;
            else
                before.removeFirst();
        }
    }
}

TEST_F(ProfileFile, FailsWithoutTouchingAnything)
{
    const QByteArray original = "[Main]\nName=Zephlane\n";
    const QString readOnly = create(original, QStringLiteral("readonly.ini"));
    // Owner and group may only read, so the write must fail.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QString folder = path(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A file in a folder that doesn't exist, and a folder where the file would be: neither can
    // take the write.
    const QString targets[] = {readOnly, path(QStringLiteral("missing/new.ini")), folder};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(writeProfileString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("x"), target));
    }
    EXPECT_EQ(readFile(readOnly), original);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("folder.ini"), QStringLiteral("readonly.ini")}));
}

TEST_F(ProfileFile, KeepsPermissions)
{
    const QString file = create("[Main]\nName=Zephlane\n");
    const QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, permissions));
    ASSERT_TRUE(writeProfileString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("x"), file));
    // The user bits, which QFile::permissions adds for the running user, are masked out so only
    // owner, group and others are compared.
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), permissions);
}

TEST_F(ProfileFile, ReplacesTheFileInsteadOfRewritingIt)
{
    const QByteArray original = "[Main]\nName=Zephlane\n";
    const QString file = create(original);
    // Opened before the write and read after it. A write into this same file would show the handle
    // the new bytes, while a new file put in its place leaves the old contents to it.
    QFile openBefore(file);
    ASSERT_TRUE(openBefore.open(QIODevice::ReadOnly));

    ASSERT_TRUE(writeProfileString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("x"), file));

    // A reader that opened the file before the write still sees the whole old file.
    EXPECT_EQ(openBefore.readAll(), original);
    EXPECT_EQ(readFile(file), QByteArray("[Main]\nName=x\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("test.ini")});
}

} // namespace
} // namespace zl::platform
