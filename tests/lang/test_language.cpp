/*
 * Tests how a Language picks its file and reads its texts. The Language reads the DWORD "Language"
 * under HKLM\Software, looks its code up in the language table, and reads captions from that file
 * in the program folder. Each fixture test gets its own temporary registry and message log, with
 * the Language bound to that registry. The resolution tests create the Software key before they
 * run. The free tests check the locale-to-code mapping, the table lookups and the spacing each
 * language uses when the program joins two texts.
 */
#include "lang/language.h"
#include "lang/language_table.h"
#include "lang/locale_language.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/logged_messages.h"
#include "support/qt_printers.h"
#include "support/temp_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zl;

namespace {

constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// A registry of its own and the language files of the built program.
class LanguageTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared. registryAccess is built from
    // registry.store(), so registry must stay above it.
    test::TempRegistry registry;
    // Collects the program's logged messages, so a test can check that a fallback or a missing
    // file logs nothing there.
    test::LoggedMessages messages;
    stores::RegistryAccess registryAccess{registry.store()};
    lang::Language language{registryAccess, ZEPHLANE_PROGRAM_DIR};
};

class LanguageResolution : public LanguageTest {
protected:
    // Without the Software key, SetDwordValue cannot succeed. The unreadable-code test deletes the
    // key again to reach the path where the key cannot be opened.
    void SetUp() override { EXPECT_EQ(registryAccess.CreateKey(SoftwareKey), platform::RegistryStatus::Ok); }
};

using LanguageFiles = LanguageTest;

TEST_F(LanguageResolution, StoredCodeChoosesItsFile)
{
    // Codes 1 to 6 each choose their own file, for example 2 gives Portugues.lng. 0, 7, -1 and
    // 0x7fffffff (the largest int) all fall back to English.lng.
    const std::pair<int, const char*> cases[] = {
        {0, "\\English.lng"},  {1, "\\English.lng"},          {2, "\\Portugues.lng"}, {3, "\\Swedish.lng"},
        {4, "\\French.lng"},   {5, "\\Spanish.lng"},          {6, "\\Portugal.lng"},  {7, "\\English.lng"},
        {-1, "\\English.lng"}, {0x7fffffff, "\\English.lng"},
    };
    // The same value is overwritten and resolved again on each pass, so each resolution must
    // replace the file chosen before it.
    for (const auto& [code, file] : cases) {
        EXPECT_EQ(registryAccess.SetDwordValue(SoftwareKey, "Language", code), platform::RegistryStatus::Ok);
        language.ResolveLanguage();
        EXPECT_EQ(language.LanguageFile(), file) << "code " << code;
    }
}

// An unreadable code gives Portugues.lng, while a readable code outside the table gives
// English.lng.
TEST_F(LanguageResolution, UnreadableCodeChoosesBrazilianPortuguese)
{
    language.ResolveLanguage();
    EXPECT_EQ(language.LanguageFile(), "\\Portugues.lng") << "no stored value";

    // "Spanish" is stored as a string, which cannot be read as a four-byte DWORD.
    EXPECT_EQ(registryAccess.SetStringValue(SoftwareKey, "Language", "Spanish"), platform::RegistryStatus::Ok);
    language.ResolveLanguage();
    EXPECT_EQ(language.LanguageFile(), "\\Portugues.lng") << "a value longer than four bytes";

    // The value and then its key are removed, so ResolveLanguage cannot open the key at all.
    registry.store().deleteValue(platform::RegistryRoot::LocalMachine, "Software", "Language");
    registry.store().deleteKey(platform::RegistryRoot::LocalMachine, "Software");
    language.ResolveLanguage();
    EXPECT_EQ(language.LanguageFile(), "\\Portugues.lng") << "the key cannot be opened";
    // None of the three fallbacks writes to the message log.
    EXPECT_TRUE(messages.all().isEmpty());
}

TEST_F(LanguageResolution, ResolutionWritesNothing)
{
    language.ResolveLanguage();
    // The fallback chooses a file but leaves no Language value behind.
    EXPECT_TRUE(registryAccess.GetDwordValue(SoftwareKey, "Language").isFailure());
}

// Every shipped file must carry every key, or a caption would be blank in that language.
TEST_F(LanguageFiles, EveryFileHasEveryKey)
{
    // Text made only of whitespace is trimmed to empty and so counts as missing.
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        language.setLanguageFile(entry.file);
        for (const char* key : lang::languageKeys())
            EXPECT_FALSE(language.LanguageText(key).trimmed().isEmpty()) << entry.file << " lacks " << key;
    }
}

TEST_F(LanguageFiles, TextsDifferBetweenLanguages)
{
    QStringList captions;
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        language.setLanguageFile(entry.file);
        // Collects the Pri2 caption of each file in the table.
        captions.append(language.LanguageText("Pri2"));
    }
    captions.removeDuplicates();
    // After duplicates are removed, six captions must remain, so a file that copies another file's
    // Pri2 text lowers the count. The join shows every caption when the test fails.
    EXPECT_EQ(captions.size(), 6) << captions.join(" | ").toStdString();
}

TEST_F(LanguageFiles, MissingFileOrKeyGivesEmptyText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(test::writeFile(folder.filePath("English.lng"), "[Language]\nBot1=Status\n"));

    // This Language reads from a folder that holds only English.lng, and that file has only Bot1.
    lang::Language own(registryAccess, folder.path());
    own.setLanguageFile("\\English.lng");
    EXPECT_EQ(own.LanguageText("Bot1"), "Status");
    EXPECT_EQ(own.LanguageText("Bot2"), "");
    own.setLanguageFile("\\Swedish.lng");
    // Swedish.lng does not exist, so even Bot1, which English has, reads as empty.
    EXPECT_EQ(own.LanguageText("Bot1"), "");
}

// Blank captions say nothing in the window, so the file looked for is named on standard error, once.
TEST_F(LanguageFiles, MissingFileIsNamedOnceOnStandardError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(test::writeFile(folder.filePath("English.lng"), "[Language]\nBot1=Status\n"));
    lang::Language own(registryAccess, folder.path());

    // Standard error is captured so the test can count the lines that name a missing file.
    testing::internal::CaptureStderr();
    own.setLanguageFile("\\English.lng");
    own.LanguageText("Bot2"); // a key the file lacks is no missing file
    own.setLanguageFile("\\Swedish.lng");
    for (const char* key : {"Bot1", "Bot2", "Det1"})
        EXPECT_EQ(own.LanguageText(key), "");
    own.setLanguageFile("\\French.lng");
    own.LanguageText("Bot1");
    // Choosing Swedish.lng a second time adds no line, so each missing file is named once, not
    // once per choice.
    own.setLanguageFile("\\Swedish.lng");
    own.LanguageText("Bot3");
    const QStringList lines =
        QString::fromLocal8Bit(testing::internal::GetCapturedStderr()).split('\n', Qt::SkipEmptyParts);

    // Only Swedish and then French are expected, in the order they were first looked up. The
    // missing key Bot2 printed nothing.
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(folder.filePath("Swedish.lng"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(folder.filePath("French.lng"))) << lines[1].toStdString();
    EXPECT_TRUE(messages.all().isEmpty());
}

TEST(LocaleLanguage, LocaleNameGivesItsLanguageCode)
{
    // Case, codeset and modifier are ignored. pt_BR gives 2 and any other pt gives 6. Unlisted
    // languages, C, POSIX and the empty name give 1. Names that are not locale-shaped give no
    // code.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"en", 1},
        {"en_US.UTF-8", 1},
        {"pt_BR", 2},
        {"pt_BR.UTF-8", 2},
        {"pt_br.utf8", 2},
        {"sv_SE.UTF-8", 3},
        {"sv_FI@euro", 3},
        {"fr", 4},
        {"fr_BE.ISO-8859-1@euro", 4},
        {"es_419.UTF-8", 5},
        {"es_MX", 5},
        {"pt", 6},
        {"pt_PT.UTF-8", 6},
        {"pt_MZ", 6},
        {"de_DE.UTF-8", 1},
        {"nds_DE", 1},
        {"sr_RS@latin", 1},
        {"", 1},
        {"C", 1},
        {"C.UTF-8", 1},
        {"C.utf8", 1},
        {"POSIX", 1},
        {"POSIX.UTF-8", 1},
        {"C_X", std::nullopt},
        {"POSIXLY", std::nullopt},
        {"../../etc/passwd", std::nullopt},
        {"12_34", std::nullopt},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(lang::languageCodeOfLocale(locale), code) << locale;
}

TEST(LanguageTable, CodeGivesItsLanguageAndAnyOtherEnglish)
{
    for (const lang::LanguageEntry& entry : lang::languageTable())
        EXPECT_EQ(lang::languageOfCode(entry.code).code, entry.code);
    // Every code outside the table, including 0 and -1, gives the English entry.
    for (const int other : {0, 7, 9, -1})
        EXPECT_STREQ(lang::languageOfCode(other).file, "\\English.lng") << other;
}

TEST(LanguageTable, FileGivesItsLanguageAndAnyOtherEnglish)
{
    for (const lang::LanguageEntry& entry : lang::languageTable())
        EXPECT_EQ(lang::languageOfFile(QString::fromUtf8(entry.file)).code, entry.code);
    // Files are matched exactly: a lowercase name, a name without the leading backslash, or an
    // empty name all fall back to English.
    for (const char* other : {"", "\\Missing.lng", "\\french.lng", "French.lng"})
        EXPECT_STREQ(lang::languageOfFile(other).file, "\\English.lng") << other;
}

// Where the program joins two texts itself, French sets the unit and the colon off with a no-break space and
// the other languages as English does; a file the table does not name is spaced as English.
TEST_F(LanguageFiles, JoinsAreSpacedAsTheLanguageSpacesThem)
{
    // U+00A0, the no-break space French uses before a unit and before a colon.
    const QString noBreak(QChar(0x00a0));
    const std::tuple<const char*, QString, QString> cases[] = {
        {"\\English.lng", "24683572 KB", "KRVLOG.007: the file is missing"},
        {"\\French.lng", "24683572" + noBreak + "KB", "KRVLOG.007" + noBreak + ": the file is missing"},
        {"\\Swedish.lng", "24683572 KB", "KRVLOG.007: the file is missing"},
        {"\\Portugal.lng", "24683572 KB", "KRVLOG.007: the file is missing"},
        {"\\Other.lng", "24683572 KB", "KRVLOG.007: the file is missing"},
    };
    for (const auto& [file, memory, failure] : cases) {
        language.setLanguageFile(file);
        // spacing() follows the file chosen last. "\\Other.lng" is not in the table and is spaced
        // as English.
        EXPECT_EQ(language.spacing().numberWithUnit("24683572", "KB"), memory) << file;
        EXPECT_EQ(language.spacing().afterColon("KRVLOG.007", "the file is missing"), failure) << file;
    }
}

} // namespace
