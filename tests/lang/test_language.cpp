#include "lang/language.h"
#include "lang/language_table.h"
#include "optimizer/tuning_catalogue.h"
#include "stores/general2_registry.h"
#include "support/files.h"
#include "support/recording_message_boxes.h"
#include "support/temp_registry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace zl;

namespace {

constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// A registry of its own and the language files of the built program.
class LanguageTest : public ::testing::Test {
protected:
    test::TempRegistry registry;
    test::RecordingMessageBoxes messages;
    stores::General2 general2{registry.store(), messages};
    lang::Language language{general2, ZEPHLANE_PROGRAM_DIR};
};

class LanguageResolution : public LanguageTest {
protected:
    void SetUp() override { general2.CreateKey(SoftwareKey); }
};

using LanguageFiles = LanguageTest;

TEST_F(LanguageResolution, StoredCodeChoosesItsFile)
{
    const std::pair<int, const char*> cases[] = {
        {0, "\\English.lng"},  {1, "\\English.lng"},          {2, "\\Portugues.lng"}, {3, "\\Swedish.lng"},
        {4, "\\French.lng"},   {5, "\\Spanish.lng"},          {6, "\\Portugal.lng"},  {7, "\\English.lng"},
        {-1, "\\English.lng"}, {0x7fffffff, "\\English.lng"},
    };
    for (const auto& [code, file] : cases) {
        general2.SetDwordValue(SoftwareKey, "Language", code);
        language.ResolveLanguage();
        EXPECT_EQ(language.LanguageFile(), file) << "code " << code;
    }
}

TEST_F(LanguageResolution, UnreadableCodeChoosesBrazilianPortuguese)
{
    language.ResolveLanguage();
    EXPECT_EQ(language.LanguageFile(), "\\Portugues.lng") << "no stored value";

    general2.SetStringValue(SoftwareKey, "Language", "Spanish");
    language.ResolveLanguage();
    EXPECT_EQ(language.LanguageFile(), "\\Portugues.lng") << "a value longer than four bytes";

    registry.store().deleteValue(platform::RegistryRoot::LocalMachine, "Software", "Language");
    registry.store().deleteKey(platform::RegistryRoot::LocalMachine, "Software");
    language.ResolveLanguage();
    EXPECT_EQ(language.LanguageFile(), "\\Portugues.lng") << "the key cannot be opened";
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LanguageResolution, ResolutionWritesNothing)
{
    language.ResolveLanguage();
    EXPECT_TRUE(general2.GetDwordValue(SoftwareKey, "Language").isFailure());
}

// Every shipped file must carry every key, or a caption would be blank in that language.
TEST_F(LanguageFiles, EveryFileHasEveryKey)
{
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
        captions.append(language.LanguageText("Pri2"));
    }
    captions.removeDuplicates();
    EXPECT_EQ(captions.size(), 6) << captions.join(" | ").toStdString();
}

// The value a SetDword or profile row of the tuning writes under a name, as text; empty when no row writes it.
QString writtenValue(const char* name)
{
    for (const optimizer::TuningGroup& group : optimizer::TuningCatalogue()) {
        for (const optimizer::TuningRow& row : group.rows) {
            if (!row.name || std::strcmp(row.name, name) != 0)
                continue;
            if (row.operation == optimizer::TuningOperation::SetDword)
                return QString::number(row.number);
            if (row.operation == optimizer::TuningOperation::WriteProfile)
                return QString::fromUtf8(row.text);
        }
    }
    return {};
}

// French sets ":", ";", "?" and "!" off with a no-break space (U+00A0), so that a mark never starts a line
// alone; the other languages put no space of any kind before them.
TEST_F(LanguageFiles, MarksAreSpacedAsEachLanguageWritesThem)
{
    const QRegularExpression mark("[:;?!]");
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        language.setLanguageFile(entry.file);
        const bool french = std::strcmp(entry.file, "\\French.lng") == 0;
        for (const char* key : lang::languageKeys()) {
            const QString text = language.LanguageText(key);
            for (auto marks = mark.globalMatch(text); marks.hasNext();) {
                const qsizetype at = marks.next().capturedStart();
                const QChar before = at > 0 ? text.at(at - 1) : QChar();
                if (french)
                    EXPECT_EQ(before, QChar(0x00a0)) << entry.file << " " << key << ": " << text.toStdString();
                else
                    EXPECT_FALSE(before.isSpace()) << entry.file << " " << key << ": " << text.toStdString();
            }
        }
    }
}

// Where a text gives a figure of the tuning, it is the one the tuning writes, in every language.
TEST_F(LanguageFiles, TextsGiveTheFiguresTheTuningWrites)
{
    const std::pair<const char*, QString> figures[] = {
        {"Msg2", writtenValue("MaxConnectionsPerServer")},
        {"Msg2", writtenValue("MaxConnectionsPer1_0Server")},
        {"Conf18", writtenValue("DMABufferSize")},
    };
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        language.setLanguageFile(entry.file);
        for (const auto& [key, figure] : figures) {
            ASSERT_FALSE(figure.isEmpty()) << key;
            const QString text = language.LanguageText(key);
            EXPECT_TRUE(text.contains(QRegularExpression("(?<!\\d)" + figure + "(?!\\d)")))
                << entry.file << " " << key << " lacks " << figure.toStdString() << ": " << text.toStdString();
        }
    }
}

// The serial ports, their interrupts and the DMA buffer are entries of the legacy INI files that the optimizer
// keeps and that Linux never reads; their texts say so in every language.
TEST_F(LanguageFiles, LegacyEntriesSayTheyAreIniEntries)
{
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        language.setLanguageFile(entry.file);
        for (const char* key : {"Conf6", "Conf11", "Conf14", "Conf18"})
            EXPECT_TRUE(language.LanguageText(key).contains("INI")) << entry.file << " " << key;
    }
}

// The program runs on Linux: no text sends the user to Windows or to its browser.
TEST_F(LanguageFiles, NoTextNamesWindowsOrItsBrowser)
{
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        language.setLanguageFile(entry.file);
        for (const char* key : lang::languageKeys()) {
            const QString text = language.LanguageText(key);
            for (const char* name : {"Windows", "Internet Explorer"})
                EXPECT_FALSE(text.contains(name)) << entry.file << " " << key << ": " << text.toStdString();
        }
    }
}

TEST_F(LanguageFiles, MissingFileOrKeyGivesEmptyText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(test::writeFile(folder.filePath("English.lng"), "[Language]\nBot1=Status\n"));

    lang::Language own(general2, folder.path());
    own.setLanguageFile("\\English.lng");
    EXPECT_EQ(own.LanguageText("Bot1"), "Status");
    EXPECT_EQ(own.LanguageText("Bot2"), "");
    own.setLanguageFile("\\Swedish.lng");
    EXPECT_EQ(own.LanguageText("Bot1"), "");
}

} // namespace
