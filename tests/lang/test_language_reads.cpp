// The language file is read once when it is chosen, and again only once it has been saved anew.

#include "lang/language.h"
#include "lang/language_table.h"
#include "stores/profile_text.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/temp_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zl;

namespace {

constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// A language over a folder of its own, counting how often it reads a file.
class LanguageReads : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_folder.filePath(name); }
    // Saves the file as one saved long ago: only a later save tells it changed.
    void save(const char* name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(test::writeFile(path(name), bytes) && test::ageFile(path(name)));
    }

    QTemporaryDir m_folder;
    test::TempRegistry m_registry;
    stores::RegistryAccess m_registryAccess{m_registry.store()};
    int m_reads = 0;
    lang::Language m_language{m_registryAccess, m_folder.path(), [this](const QString& file) {
                                  ++m_reads;
                                  return lang::Language::readTexts(file);
                              }};
};

TEST_F(LanguageReads, EachChoiceOfFileReadsItOnce)
{
    save("English.lng", "[Language]\nBot1=Status\nBot2=Optimize\n");
    save("French.lng", "[Language]\nBot1=Statut\n");
    EXPECT_EQ(m_registryAccess.CreateKey(SoftwareKey), platform::RegistryStatus::Ok);
    EXPECT_EQ(m_registryAccess.SetDwordValue(SoftwareKey, lang::LanguageValueName, 4), platform::RegistryStatus::Ok);
    struct Step {
        const char* name;
        std::function<void()> choose;
        const char* bot1;
        const char* bot2;
    };
    const Step steps[] = {
        {"English", [this] { m_language.setLanguageFile("\\English.lng"); }, "Status", "Optimize"},
        {"French", [this] { m_language.setLanguageFile("\\French.lng"); }, "Statut", ""},
        {"English again", [this] { m_language.setLanguageFile("\\English.lng"); }, "Status", "Optimize"},
        {"the same file once more", [this] { m_language.setLanguageFile("\\English.lng"); }, "Status", "Optimize"},
        {"the stored code", [this] { m_language.ResolveLanguage(); }, "Statut", ""},
    };
    int reads = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.choose();
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(m_language.LanguageText("Bot1"), step.bot1);
            EXPECT_EQ(m_language.LanguageText("bot2"), step.bot2);
            EXPECT_EQ(m_language.LanguageText("Det1"), "");
        }
        EXPECT_EQ(m_reads, ++reads);
    }
}

TEST_F(LanguageReads, AFileSavedAnewIsReadAtTheNextText)
{
    save("English.lng", "[Language]\nBot1=Status\n");
    m_language.setLanguageFile("\\English.lng");
    EXPECT_EQ(m_language.LanguageText("Bot1"), "Status");
    struct Save {
        const char* name;
        std::function<void()> save;
        const char* bot1;
    };
    const Save saves[] = {
        {"written over in place", [this] { save("English.lng", "[Language]\nBot1=Overview\n"); }, "Overview"},
        {"replaced by a new file of the same size",
         [this] {
             save("English.new", "[Language]\nBot1=Summary!\n");
             ASSERT_TRUE(QFile::remove(path("English.lng")) && QFile::rename(path("English.new"), path("English.lng")));
         },
         "Summary!"},
        {"removed", [this] { ASSERT_TRUE(QFile::remove(path("English.lng"))); }, ""},
        {"saved again under another case of its name", [this] { save("english.LNG", "[Language]\nBot1=Back\n"); },
         "Back"},
    };
    testing::internal::CaptureStderr();
    int reads = 1;
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        s.save();
        EXPECT_EQ(m_language.LanguageText("Bot1"), s.bot1);
        EXPECT_EQ(m_reads, ++reads);
        EXPECT_EQ(m_language.LanguageText("Bot1"), s.bot1);
        EXPECT_EQ(m_reads, reads) << "read again without a change";
    }
    const QString reported = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_EQ(reported.count('\n'), 1) << reported.toStdString();
}

// File times move in coarse steps: a file saved again within one of them, in place and at the same size, looks
// the same to the file system, so a file saved just now is read at each text until its time has passed.
TEST_F(LanguageReads, AFileSavedJustNowIsReadAtEachText)
{
    ASSERT_TRUE(test::writeFile(path("English.lng"), "[Language]\nBot1=aaaa\n"));
    m_language.setLanguageFile("\\English.lng");
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(m_language.LanguageText("Bot1"), "aaaa");
    EXPECT_EQ(m_reads, 3);
    ASSERT_TRUE(test::writeFile(path("English.lng"), "[Language]\nBot1=bbbb\n"));
    EXPECT_EQ(m_language.LanguageText("Bot1"), "bbbb");

    ASSERT_TRUE(test::ageFile(path("English.lng")));
    EXPECT_EQ(m_language.LanguageText("Bot1"), "bbbb");
    EXPECT_EQ(m_language.LanguageText("Bot1"), "bbbb");
    EXPECT_EQ(m_reads, 5);
}

// The texts kept are those the profile reader gives for each key on its own, in every shipped file, whatever
// case the key is asked in.
TEST(LanguageTexts, AreWhatTheProfileReaderGivesForEachKey)
{
    test::TempRegistry registry;
    const stores::RegistryAccess registryAccess(registry.store());
    lang::Language language(registryAccess, ZEPHLANE_PROGRAM_DIR);
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        language.setLanguageFile(entry.file);
        const QString file = QStringLiteral(ZEPHLANE_PROGRAM_DIR) + QString::fromUtf8(entry.file);
        for (const char* name : lang::languageKeys()) {
            const QString key = QString::fromLatin1(name);
            for (const QString& asked : {key, key.toUpper(), key.toLower(), " " + key + "\t", key + "x"})
                EXPECT_EQ(language.LanguageText(asked),
                          stores::ProfileText::ReadProfileText(lang::LanguageSection, asked, file))
                    << entry.file << " " << asked.toStdString();
        }
    }
}

} // namespace
