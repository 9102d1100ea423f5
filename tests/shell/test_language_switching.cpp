/*
 * Drives the real main window over a temporary program folder whose language files mark every text
 * with its language code, so each check can tell which language a text came from. MarkedProgram
 * builds the folder, registry, language, optimizer, traffic and window in member order, each on
 * the ones above it, with a temporary registry and recording message boxes and URL opener in place
 * of real ones. Tests click controls with the mouse, then read back control texts, accessible
 * names, the stored registry code, the URLs opened and the messages shown. The last tests cover
 * the translator page's query and copying the English template to a folder that can be written.
 */
#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "lang/language_table.h"
#include "shell/main_window.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/marked_language_files.h"
#include "support/quiet_optimizer.h"
#include "support/read_only_folder.h"
#include "support/recording_message_boxes.h"
#include "support/recording_url_opener.h"
#include "support/registry_written.h"
#include "support/scoped_variable.h"
#include "support/scripted_traffic.h"
#include "support/temp_registry.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>

using namespace zl;

namespace {

// The key that holds the stored "Language" value; one test deletes it to make storing fail.
constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// The real main window over a program folder of marked language files ("5:Bot1" is "Bot1" of code 5),
// started with the given code stored, or none.
struct MarkedProgram {
    // The key is created before any value is written, and the window loads only once the files and
    // the stored code are in place, so it starts in the stored language.
    explicit MarkedProgram(std::optional<int> stored)
    {
        if (!test::writeMarkedLanguageFiles(folder.path()))
            qFatal("cannot write the language files");
        test::written(registryAccess.CreateKey(SoftwareKey));
        if (stored)
            test::written(registryAccess.SetDwordValue(SoftwareKey, "Language", *stored));
        window.load();
    }

    // A missing control ends the whole run with qFatal rather than failing one check, since every
    // later step would dereference it.
    template <typename T = QWidget> T* control(const char* name)
    {
        T* found = window.findChild<T*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void click(const char* name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    // Read straight from the registry, so it shows what a click stored, not what the language
    // object holds.
    stores::DwordRead storedCode() const { return registryAccess.GetDwordValue(SoftwareKey, "Language"); }
    QString path(const char* name) const { return folder.filePath(name); }

    // The members are built in this order and each later one takes references to earlier ones, so
    // the window, built last, is destroyed first, before the stores it uses.
    QTemporaryDir folder;
    test::TempRegistry registry;
    test::RecordingMessageBoxes messages;
    stores::RegistryAccess registryAccess{registry.store()};
    lang::Language language{registryAccess, folder.path()};
    test::RecordingUrlOpener opener;
    desktop::TrayIcon trayIcon{opener};
    test::QuietOptimizer optimizer{registryAccess, messages, language, folder.path()};
    test::ScriptedTraffic traffic;
    // The last field is a figure the summary label shows divided by 1024: 268435456 / 1024 =
    // 262144.
    shell::MainWindow window{registryAccess,
                             language,
                             messages,
                             trayIcon,
                             *optimizer,
                             traffic.monitor,
                             {{}, "/tmp", "Test OS 1", 268435456}};
};

// Empty when the widget has no accessible interface, so a control without a name compares as the
// empty string.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The eight pictures of the home page that carry a name, each with the key that names it.
QList<std::pair<QString, QString>> namedPictures()
{
    // One entry per language table row, its flag control and the key of its name text, then the
    // two translator pictures with keys Tran1 and Tran2.
    QList<std::pair<QString, QString>> pictures;
    for (const lang::LanguageEntry& entry : lang::languageTable())
        pictures.append(std::pair<QString, QString>(entry.flagControl, entry.flagKey));
    pictures.append(std::pair<QString, QString>("translatorPagePicture", "Tran1"));
    pictures.append(std::pair<QString, QString>("translationTemplatePicture", "Tran2"));
    return pictures;
}

} // namespace

class TestLanguageSwitching : public QObject {
    Q_OBJECT

private slots:
    void spanishFlagSwitchesTheWindowAtOnce();
    void aCodeTheRegistryRefusesIsSaidAndTheSwitchHolds();
    void connectionTextAndOptimizationPageFollow();
    void eachFlagStoresItsCodeForTheNextStart();
    void missingLanguageFileSwitchesToBlankTexts();
    void anEditedLanguageFileShowsWhenTextsAreNextSet();
    void translatorPageAsksForTheStoredLanguage_data();
    void translatorPageAsksForTheStoredLanguage();
    void templateIsCopiedAfreshOnEveryClick_data();
    void templateIsCopiedAfreshOnEveryClick();
    void templateFailuresAreSaidNotOpened_data();
    void templateFailuresAreSaidNotOpened();
};

// Without the key that keeps it the code cannot be stored: the user is told, in the new language, and the window
// switches all the same.
void TestLanguageSwitching::aCodeTheRegistryRefusesIsSaidAndTheSwitchHolds()
{
    // Deleting the key that holds the value makes the following SetDwordValue fail.
    MarkedProgram program(1);
    QCOMPARE(program.registry.store().deleteKey(platform::RegistryRoot::LocalMachine, "Software"),
             platform::RegistryStatus::Ok);
    program.click("spanishFlag");
    QCOMPARE(program.window.windowTitle(), "Zephlane Version Orvex - 5:Pri2");
    QCOMPARE(program.messages.shown.size(), 1);
    // The message gives the key and the failure text in the language just chosen, code 5.
    QCOMPARE(program.messages.shown[0].text, "HKEY_LOCAL_MACHINE\\Software: 5:Fail6");
    QVERIFY(program.storedCode().isFailure());
}

void TestLanguageSwitching::spanishFlagSwitchesTheWindowAtOnce()
{
    MarkedProgram program(1);
    QCOMPARE(program.window.windowTitle(), "Zephlane Version Orvex - 1:Pri2");

    program.click("spanishFlag");
    QCOMPARE(program.storedCode(), stores::DwordRead::number(5));
    QCOMPARE(program.language.LanguageFile(), "\\Spanish.lng");
    QCOMPARE(program.window.windowTitle(), "Zephlane Version Orvex - 5:Pri2");
    const std::pair<const char*, const char*> buttons[] = {
        {"homeButton", "Bot1"},  {"statisticsButton", "Bot1"}, {"optimizationButton", "Bot2"}, {"linksButton", "Bot3"},
        {"aboutButton", "Bot5"}, {"uninstallButton", "Bot6"},  {"hideButton", "Bot7"},         {"applyButton", "Bot8"},
    };
    // Each button's text is its key with the new code's mark; the home and statistics buttons
    // share Bot1.
    for (const auto& [name, key] : buttons)
        QCOMPARE(program.control<QToolButton>(name)->text(), QString("5:") + key);
    const std::pair<const char*, const char*> headings[] = {
        {"systemHeadingLabel", "Det1"}, {"connectionHeadingLabel", "Det2"}, {"languageHeadingLabel", "Det3"}};
    for (const auto& [name, key] : headings)
        QCOMPARE(program.control<QLabel>(name)->text(), QString("5:") + key);
    // The summary joins its lines with "\r\n" and puts the figure and its unit on the last line.
    QCOMPARE(program.control<QLabel>("systemSummaryLabel")->text(), "5:Out1\r\nTest OS 1\r\n5:Out2\r\n262144 5:Pri4");
    // "NoPopup" carries no code mark, so this text does not come from the language file.
    QCOMPARE(program.control<QToolButton>("popupSwitchButton")->text(), "NoPopup");

    // The pictures are named and tipped in the new language too.
    for (const auto& [name, key] : namedPictures()) {
        QWidget* picture = program.control(qPrintable(name));
        QCOMPARE(accessibleName(picture), "5:" + key);
        QCOMPARE(picture->toolTip(), "5:" + key);
    }
    QVERIFY(program.messages.shown.isEmpty());
    QVERIFY(program.opener.opened.isEmpty());
}

void TestLanguageSwitching::connectionTextAndOptimizationPageFollow()
{
    MarkedProgram program(4);
    // The connection text is set on a traffic tick, so one tick is needed before it can be read.
    program.traffic.tick();
    auto* connectionLabel = program.control<QLabel>("connectionLabel");
    QVERIFY2(connectionLabel->text().startsWith("4:Out3\r\n"), qPrintable(connectionLabel->text()));

    program.click("brazilianPortugueseFlag");
    // Until the next tick the text stays as it was.
    QVERIFY(connectionLabel->text().startsWith("4:Out3\r\n"));
    program.traffic.tick();
    const QString text = connectionLabel->text();
    QVERIFY2(text.startsWith("2:Out3\r\n") && text.contains("2:Out4\r\n") && text.contains("2:Out5\r\n"),
             qPrintable(text));
    // No line of the earlier language is left anywhere in the rewritten text.
    QVERIFY2(!text.contains("4:"), qPrintable(text));

    program.click("optimizationButton");
    QCOMPARE(program.control<QLabel>("optimizationTitleLabel")->text(), "2:Conf1");
}

void TestLanguageSwitching::eachFlagStoresItsCodeForTheNextStart()
{
    // With no code stored, the language resolves to this file.
    MarkedProgram program(std::nullopt);
    QCOMPARE(program.language.LanguageFile(), "\\Portugues.lng");
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        program.click(entry.flagControl);
        QCOMPARE(program.storedCode(), stores::DwordRead::number(entry.code));
        QCOMPARE(program.control<QLabel>("languageHeadingLabel")->text(), QString::number(entry.code) + ":Det3");

        // A fresh Language over the same registry stands for the next start: it finds its file
        // only from the code just stored.
        lang::Language nextStart(program.registryAccess, program.folder.path());
        nextStart.ResolveLanguage();
        QCOMPARE(nextStart.LanguageFile(), QString::fromUtf8(entry.file));
    }
}

void TestLanguageSwitching::missingLanguageFileSwitchesToBlankTexts()
{
    MarkedProgram program(1);
    // The code is stored and the window switches even though the file is gone; every text it would
    // supply comes out empty.
    QVERIFY(QFile::remove(program.path("French.lng")));
    program.click("frenchFlag");

    QCOMPARE(program.storedCode(), stores::DwordRead::number(4));
    // Only the fixed part of the title is left, with an empty version of the language's text after
    // it.
    QCOMPARE(program.window.windowTitle(), "Zephlane Version Orvex - ");
    QCOMPARE(program.control<QToolButton>("optimizationButton")->text(), "");
    QCOMPARE(program.control<QLabel>("languageHeadingLabel")->text(), "");
    // French still sets the (missing) unit off from the figure with its no-break space.
    QCOMPARE(program.control<QLabel>("systemSummaryLabel")->text(),
             QString::fromUtf8("\r\nTest OS 1\r\n\r\n262144\u00a0"));
    QVERIFY(program.messages.shown.isEmpty());
    // The flags keep a name a screen reader can say, so the user can find a way back.
    QCOMPARE(accessibleName(program.control("englishFlag")), "English");
    QVERIFY(!accessibleName(program.control("translatorPagePicture")).isEmpty());

    // Choosing a language whose file exists brings every text back.
    program.click("englishFlag");
    QCOMPARE(program.control<QToolButton>("optimizationButton")->text(), "1:Bot2");
}

void TestLanguageSwitching::anEditedLanguageFileShowsWhenTextsAreNextSet()
{
    MarkedProgram program(1);
    // Dated long ago, so that only the edit itself tells that the file changed.
    const QString file = program.path("English.lng");
    QVERIFY(test::ageFile(file));
    program.click("optimizationButton");
    QCOMPARE(program.control<QLabel>("optimizationTitleLabel")->text(), "1:Conf1");

    // A translator saves the file while the program runs, the way editors do: a new file put in its place.
    const QByteArray edited = test::readFile(file).replace("Conf1=1:Conf1", "Conf1=Edited title");
    // The edited copy is aged too, so its date matches the old file's and cannot show the change.
    QVERIFY(test::writeFile(file + ".new", edited) && test::ageFile(file + ".new"));
    QVERIFY(QFile::remove(file) && QFile::rename(file + ".new", file));

    // Leaving the page and coming back sets its texts again, which is when the new file content
    // must be read.
    program.click("homeButton");
    program.click("optimizationButton");
    QCOMPARE(program.control<QLabel>("optimizationTitleLabel")->text(), "Edited title");
    // The buttons outside the page keep the text from the same file, unchanged by the edit.
    QCOMPARE(program.control<QToolButton>("optimizationButton")->text(), "1:Bot2");
}

void TestLanguageSwitching::translatorPageAsksForTheStoredLanguage_data()
{
    QTest::addColumn<QVariant>("stored"); // a number, a text (a value that cannot be read as one), or nothing
    QTest::addColumn<QString>("query");
    QTest::newRow("1") << QVariant(1) << "p=01";
    QTest::newRow("2") << QVariant(2) << "p=02";
    QTest::newRow("5") << QVariant(5) << "p=05";
    QTest::newRow("6") << QVariant(6) << "p=06";
    // A code the program does not know, like 9 or 0, falls back to p=01, as an unreadable or
    // absent value does.
    QTest::newRow("9") << QVariant(9) << "p=01";
    QTest::newRow("0") << QVariant(0) << "p=01";
    QTest::newRow("not a number") << QVariant("Spanish") << "p=01";
    QTest::newRow("none") << QVariant() << "p=01";
}

void TestLanguageSwitching::translatorPageAsksForTheStoredLanguage()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, query);
    MarkedProgram program(std::nullopt);
    // Ints are stored as numbers, other valid values as strings, and an invalid QVariant stores
    // nothing, leaving the value absent.
    if (stored.typeId() == QMetaType::Int)
        test::written(program.registryAccess.SetDwordValue(SoftwareKey, "Language", stored.toInt()));
    else if (stored.isValid())
        test::written(program.registryAccess.SetStringValue(SoftwareKey, "Language", stored.toString()));

    program.click("translatorPagePicture");
    // Exactly one page is opened, with the code as two digits in the query.
    QCOMPARE(program.opener.opened, QList<QUrl>{QUrl("http://www.zephlane.example/translator.asp?" + query)});
    QVERIFY(program.messages.shown.isEmpty());
}

void TestLanguageSwitching::templateIsCopiedAfreshOnEveryClick_data()
{
    QTest::addColumn<bool>("readOnlyProgramFolder");
    QTest::newRow("writable program folder") << false;
    QTest::newRow("read-only program folder") << true;
}

void TestLanguageSwitching::templateIsCopiedAfreshOnEveryClick()
{
    QFETCH(bool, readOnlyProgramFolder);
    QTemporaryDir dataHome;
    // For this scope the user's data folder is a fresh temporary one, so the test can see what the
    // click writes there.
    const test::ScopedVariable xdgDataHome("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    MarkedProgram program(1);
    const QString copyBeside = program.path("English.txt");
    // A stale copy beside the program is there beforehand: the writable case must overwrite it,
    // the read-only case must leave it as it is.
    QVERIFY(test::writeFile(copyBeside, "an old copy\n"));
    const QByteArray english = test::readFile(program.path("English.lng"));
    QVERIFY(english.contains("1:Bot1"));

    std::optional<test::ReadOnlyFolder> readOnly;
    if (readOnlyProgramFolder) {
        readOnly.emplace(program.folder.path());
        // When the folder cannot be made read-only here, the case is skipped rather than passed.
        if (!readOnly->isReadOnly())
            QSKIP(qPrintable(readOnly->why()));
        // Confirms the folder really refuses new files before the click is tried.
        QVERIFY(!QFile(program.path("probe")).open(QIODevice::WriteOnly));
    }
    // Where the copy is made and opened: beside the program, or in the user's data folder.
    const QString copy = readOnlyProgramFolder ? dataHome.filePath("zephlane/English.txt") : copyBeside;

    // The second click follows an edit of the copy, so it checks that each click rewrites the copy
    // from English.lng and opens it again.
    for (int click = 1; click <= 2; ++click) {
        if (click == 2)
            QVERIFY(test::writeFile(copy, "changed in the editor\n"));
        program.click("translationTemplatePicture");
        QCOMPARE(test::readFile(copy), english);
        QCOMPARE(program.opener.opened.size(), click);
        QCOMPARE(program.opener.opened.last(), QUrl::fromLocalFile(copy));
    }
    QVERIFY(program.messages.shown.isEmpty());
    // Nothing else was left behind in either folder.
    QCOMPARE(QDir(program.folder.path()).entryList({"English*"}, QDir::Files),
             QStringList({"English.lng", "English.txt"}));
    if (readOnlyProgramFolder) {
        QCOMPARE(test::readFile(copyBeside), "an old copy\n");
        QCOMPARE(QDir(dataHome.filePath("zephlane")).entryList(QDir::Files), QStringList{"English.txt"});
    } else {
        // When the program folder can be written, the data folder is never created.
        QVERIFY(!QDir(dataHome.filePath("zephlane")).exists());
    }
}

void TestLanguageSwitching::templateFailuresAreSaidNotOpened_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("key");
    // The expected warning keys carry code 3, the language the program starts in below.
    QTest::newRow("English.lng missing") << "missing"
                                         << "3:Tran3";
    QTest::newRow("nowhere to write") << "nowhere"
                                      << "3:Tran4";
}

void TestLanguageSwitching::templateFailuresAreSaidNotOpened()
{
    QFETCH(QString, failure);
    QFETCH(QString, key);
    MarkedProgram program(3);
    // The data folder sits inside the program folder, so that a read-only program folder leaves no place at all.
    QVERIFY(QDir(program.folder.path()).mkdir("data"));
    const test::ScopedVariable xdgDataHome("XDG_DATA_HOME", QFile::encodeName(program.path("data")));
    std::optional<test::ReadOnlyFolder> readOnly;
    if (failure == "missing") {
        QVERIFY(QFile::remove(program.path("English.lng")));
    } else {
        readOnly.emplace(program.folder.path());
        if (!readOnly->isReadOnly())
            QSKIP(qPrintable(readOnly->why()));
    }

    program.click("translationTemplatePicture");
    QVERIFY(program.opener.opened.isEmpty());
    QCOMPARE(program.messages.shown.size(), 1);
    const test::RecordingMessageBoxes::Shown& shown = program.messages.shown.front();
    QCOMPARE(shown.kind, test::RecordingMessageBoxes::Kind::Warning);
    QCOMPARE(shown.caption, "Zephlane");
    // The warning starts with the failure text in the current language, then a blank line, then
    // the path or paths concerned.
    QVERIFY2(shown.text.startsWith(key + "\n\n"), qPrintable(shown.text));
    if (failure == "missing") {
        QVERIFY2(shown.text.endsWith(program.path("English.lng")), qPrintable(shown.text));
        // When the source is missing, no copy is made beside the program.
        QVERIFY(!QFile::exists(program.path("English.txt")));
    } else {
        QVERIFY2(shown.text.contains(program.path("English.txt")), qPrintable(shown.text));
        // Both places tried are named, the data folder's path last.
        QVERIFY2(shown.text.endsWith(program.path("data/zephlane/English.txt")), qPrintable(shown.text));
    }
}

QTEST_MAIN(TestLanguageSwitching)
#include "test_language_switching.moc"
