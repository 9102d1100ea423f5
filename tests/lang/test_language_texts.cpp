#include "lang/language_table.h"
#include "optimizer/tuning_catalogue.h"
#include "support/qt_printers.h"
#include "support/shipped_language_texts.h"

#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>

using namespace zl;

namespace {

// A text of a language file of the built program, read as the program reads it.
QString fileText(const lang::LanguageEntry& entry, const char* key)
{
    return test::shippedLanguageTexts(entry.file)(key);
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
// alone; the other languages put no space of any kind before them. The files space them as the program does
// where it puts a colon after a text itself.
TEST(LanguageTexts, MarksAreSpacedAsEachLanguageWritesThem)
{
    EXPECT_EQ(QString::fromUtf16(lang::languageOfCode(4).spacing.beforeMark), QChar(0x00a0));
    const QRegularExpression mark("[:;?!]");
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        const QString beforeMark = QString::fromUtf16(entry.spacing.beforeMark);
        for (const char* key : lang::languageKeys()) {
            const QString text = fileText(entry, key);
            for (auto marks = mark.globalMatch(text); marks.hasNext();) {
                const qsizetype at = marks.next().capturedStart();
                const QString before = text.left(at);
                const QString word = before.endsWith(beforeMark) ? before.chopped(beforeMark.size()) : QString();
                EXPECT_TRUE(!word.isEmpty() && !word.back().isSpace())
                    << entry.file << " " << key << ": " << text.toStdString();
            }
        }
    }
}

// The units of the sizes and rates put the number first, set off as the program sets off the memory figure's
// unit: French with a no-break space, so that a unit never starts a line alone, the others with a space.
TEST(LanguageTexts, UnitsFollowTheirNumberSpacedAsTheLanguageSpacesThem)
{
    EXPECT_EQ(QString::fromUtf16(lang::languageOfCode(4).spacing.beforeUnit), QChar(0x00a0));
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        const QString number = "%1" + QString::fromUtf16(entry.spacing.beforeUnit);
        for (const char* key : {"Size1", "Size2", "Size3", "Size4", "Size5", "Unit1", "Unit2", "Unit3"}) {
            const QString text = fileText(entry, key);
            EXPECT_TRUE(text.startsWith(number) && text.size() > number.size() && !text.at(number.size()).isSpace())
                << entry.file << " " << key << ": " << text.toStdString();
        }
    }
}

// A kilobyte is written one way in each language: the memory figure's unit and the traffic's are the same, so
// French writes Ko on both.
TEST(LanguageTexts, KilobytesAreWrittenAlikeForTheMemoryAndTheTraffic)
{
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        EXPECT_EQ(fileText(entry, "Size2"), entry.spacing.numberWithUnit("%1", fileText(entry, "Pri4"))) << entry.file;
    }
    const lang::LanguageEntry& french = lang::languageOfCode(4);
    const char16_t* const frenchUnits[] = {u"octets", u"Ko", u"Mo", u"Go", u"To"};
    for (int power = 0; power < 5; ++power) {
        const QByteArray key = "Size" + QByteArray::number(power + 1);
        EXPECT_EQ(fileText(french, key.constData()),
                  french.spacing.numberWithUnit("%1", QString::fromUtf16(frenchUnits[power])));
    }
}

// Where a text gives a figure of the tuning, it is the one the tuning writes, in every language.
TEST(LanguageTexts, TextsGiveTheFiguresTheTuningWrites)
{
    const std::pair<const char*, QString> figures[] = {
        {"Msg2", writtenValue("MaxConnectionsPerServer")},
        {"Msg2", writtenValue("MaxConnectionsPer1_0Server")},
        {"Conf18", writtenValue("DMABufferSize")},
    };
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        for (const auto& [key, figure] : figures) {
            ASSERT_FALSE(figure.isEmpty()) << key;
            const QString text = fileText(entry, key);
            EXPECT_TRUE(text.contains(QRegularExpression("(?<!\\d)" + figure + "(?!\\d)")))
                << entry.file << " " << key << " lacks " << figure.toStdString() << ": " << text.toStdString();
        }
    }
}

// The serial ports, their interrupts and the DMA buffer are entries of the legacy INI files that the optimizer
// keeps and that Linux never reads; their texts say so in every language.
TEST(LanguageTexts, LegacyEntriesSayTheyAreIniEntries)
{
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        for (const char* key : {"Conf6", "Conf11", "Conf14", "Conf18"})
            EXPECT_TRUE(fileText(entry, key).contains("INI")) << entry.file << " " << key;
    }
}

// The options that today change only Zephlane's own registry say so, each in its language's word.
TEST(LanguageTexts, RegistryOnlyOptionsSaySo)
{
    const std::pair<const char*, const char*> markers[] = {
        {"\\English.lng", "(registry)"}, {"\\Portugues.lng", "(registro)"}, {"\\Swedish.lng", "(registret)"},
        {"\\French.lng", "(registre)"},  {"\\Spanish.lng", "(registro)"},   {"\\Portugal.lng", "(registo)"},
    };
    for (const auto& [file, marker] : markers) {
        for (const char* key : {"Conf15", "Conf16", "Conf17", "Conf19"}) {
            const QString text = test::shippedLanguageTexts(file)(key);
            EXPECT_TRUE(text.endsWith(marker)) << file << " " << key << ": " << text.toStdString();
        }
    }
}

// French readers know these as "paramètres"; "réglages" reads as the knobs of a device.
TEST(LanguageTexts, FrenchSpeaksOfParametres)
{
    const lang::LanguageEntry& french = lang::languageOfCode(4);
    for (const char* key : lang::languageKeys()) {
        const QString text = fileText(french, key);
        EXPECT_FALSE(text.contains("réglage", Qt::CaseInsensitive)) << key << ": " << text.toStdString();
    }
}

// The message of a packaged copy ends with the command that removes the package, as it is typed, in every
// language.
TEST(LanguageTexts, PackagedCopyMessageEndsWithTheCommandThatRemovesThePackage)
{
    const QString command = QStringLiteral("sudo apt remove ") + ZEPHLANE_PACKAGE_NAME;
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        const QString text = fileText(entry, "Msg8");
        EXPECT_TRUE(text.endsWith(" " + command)) << entry.file << ": " << text.toStdString();
    }
}

// The program runs on Linux: no text sends the user to Windows or to its browser.
TEST(LanguageTexts, NoTextNamesWindowsOrItsBrowser)
{
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        for (const char* key : lang::languageKeys()) {
            const QString text = fileText(entry, key);
            for (const char* name : {"Windows", "Internet Explorer"})
                EXPECT_FALSE(text.contains(name)) << entry.file << " " << key << ": " << text.toStdString();
        }
    }
}

} // namespace
