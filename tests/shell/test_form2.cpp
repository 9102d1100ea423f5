/*
 * Tests the Form2 main window, built on a temporary registry, marked language files, recording
 * message boxes and a quiet optimizer. init creates these in dependency order for each test, and
 * cleanup destroys them in reverse, so every object outlives those built on it. makeWindow
 * constructs the window with fixed start-up facts and runs load. The tests then read captions,
 * summary text, pictures, visibility, size and accessibility. Marked files make each caption read
 * as its language code, a colon and its key, so "5:Bot1" proves both the language and the key.
 */
#include "lang/language.h"
#include "lang/language_table.h"
#include "shell/form2_main_window.h"
#include "shell/image_list.h"
#include "stores/general2_registry.h"
#include "support/marked_language_files.h"
#include "support/quiet_optimizer.h"
#include "support/recording_message_boxes.h"
#include "support/temp_registry.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace zl;

namespace {

constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// Icons are compared as 20 by 20 images, since QIcon itself offers no pixel comparison.
QImage pictureOf(const QIcon& icon)
{
    return icon.pixmap(QSize(20, 20)).toImage();
}

} // namespace

class TestForm2 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionsComeFromTheStoredLanguage_data();
    void captionsComeFromTheStoredLanguage();
    void systemSummaryShowsNameAndMemory();
    void popupBlockerStartsFromStoredSwitch_data();
    void popupBlockerStartsFromStoredSwitch();
    void hideSwitch_data();
    void hideSwitch();
    void windowKeepsItsDesignedSize();
    void buttonsShowTheirPictures();
    void pagesTakeTurns();
    void hideButtonAndMinimizingHide();
    void missingLanguageFileLeavesCaptionsBlank();
    void controlsAreNamedForScreenReaders();

private:
    std::unique_ptr<shell::Form2> makeWindow(const QString& argumentText = {});
    // Searches recursively, unlike the About box tests. It aborts with qFatal because QVERIFY
    // cannot return a pointer.
    template <typename T> T* control(shell::Form2& window, const char* name)
    {
        T* found = window.findChild<T*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<test::TempRegistry> m_registry;
    // Kept across tests, hence the clear in init. Tests check it for unexpected message boxes.
    test::RecordingMessageBoxes m_messages;
    std::unique_ptr<stores::General2> m_general2;
    std::unique_ptr<lang::Language> m_language;
    std::unique_ptr<test::QuietOptimizer> m_optimizer;
};

void TestForm2::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(test::writeMarkedLanguageFiles(m_folder->path()));
    m_registry = std::make_unique<test::TempRegistry>();
    m_messages.shown.clear();
    m_general2 = std::make_unique<stores::General2>(m_registry->store(), m_messages);
    // The key is created so that tests can write Language or NoPopup under it.
    m_general2->CreateKey(SoftwareKey);
    m_language = std::make_unique<lang::Language>(*m_general2, m_folder->path());
    m_optimizer = std::make_unique<test::QuietOptimizer>(*m_general2, m_messages, *m_language, m_folder->path());
}

void TestForm2::cleanup()
{
    // Runs in the reverse order of init: the optimizer and language are built on General2, which
    // is built on the registry.
    m_optimizer.reset();
    m_language.reset();
    m_general2.reset();
    m_registry.reset();
    m_folder.reset();
}

std::unique_ptr<shell::Form2> TestForm2::makeWindow(const QString& argumentText)
{
    // The start-up facts are the argument text, the Windows folder, the OS name and the memory in
    // bytes. 268435456 bytes show in the summary as 262144, that number divided by 1024.
    auto window =
        std::make_unique<shell::Form2>(*m_general2, *m_language, m_messages, **m_optimizer,
                                       shell::StartupFacts{argumentText, "/tmp/windows", "Test OS 1", 268435456});
    window->load();
    return window;
}

void TestForm2::captionsComeFromTheStoredLanguage_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("mark");
    QTest::newRow("English") << 1 << "1:";
    QTest::newRow("Spanish") << 5 << "5:";
    QTest::newRow("Portugal") << 6 << "6:";
    // Code 7 has no language, so the captions fall back to English with the mark "1:".
    QTest::newRow("unknown code") << 7 << "1:";
}

void TestForm2::captionsComeFromTheStoredLanguage()
{
    QFETCH(int, stored);
    QFETCH(QString, mark);
    m_general2->SetDwordValue(SoftwareKey, "Language", stored);
    const auto window = makeWindow();

    // Only the part after the dash is translated.
    QCOMPARE(window->windowTitle(), "Zephlane Version Orvex - " + mark + "Pri2");
    const std::pair<const char*, const char*> buttons[] = {
        {"Command8", "Bot1"}, {"Command9", "Bot1"}, {"Command7", "Bot2"}, {"Command4", "Bot3"},
        {"Command5", "Bot5"}, {"Command3", "Bot6"}, {"Command2", "Bot7"}, {"Command1", "Bot8"},
    };
    for (const auto& [name, key] : buttons)
        QCOMPARE(control<QToolButton>(*window, name)->text(), mark + key);
    const std::pair<const char*, const char*> labels[] = {{"Label2", "Det1"}, {"Label3", "Det2"}, {"Label5", "Det3"}};
    for (const auto& [name, key] : labels)
        QCOMPARE(control<QLabel>(*window, name)->text(), mark + key);
    // Command10's caption is the same in every language.
    QCOMPARE(control<QToolButton>(*window, "Command10")->text(), "NoPopup");
}

void TestForm2::systemSummaryShowsNameAndMemory()
{
    m_general2->SetDwordValue(SoftwareKey, "Language", 3);
    const auto window = makeWindow();
    QCOMPARE(control<QLabel>(*window, "Label1")->text(), "3:Out1\r\nTest OS 1\r\n3:Out2\r\n262144 3:Pri4");
    QCOMPARE(window->OsName(), "Test OS 1");
    QCOMPARE(window->WindowsDir(), "/tmp/windows");
    QCOMPARE(window->TrayAlreadyRemoved(), 0);
}

void TestForm2::popupBlockerStartsFromStoredSwitch_data()
{
    // An invalid QVariant means that no NoPopup value is written at all.
    QTest::addColumn<QVariant>("stored"); // no value: nothing stored
    QTest::addColumn<int>("blockerOn");
    QTest::addColumn<int>("picture");
    // Only a stored 1 or no value starts the blocker on, with picture 15; 0 and 2 leave it off,
    // with picture 14.
    QTest::newRow("1") << QVariant(1) << 1 << 15;
    QTest::newRow("0") << QVariant(0) << 0 << 14;
    QTest::newRow("2") << QVariant(2) << 0 << 14;
    QTest::newRow("missing") << QVariant() << 1 << 15;
}

void TestForm2::popupBlockerStartsFromStoredSwitch()
{
    QFETCH(QVariant, stored);
    QFETCH(int, blockerOn);
    QFETCH(int, picture);
    if (stored.isValid())
        m_general2->SetDwordValue(SoftwareKey, "NoPopup", stored.toInt());
    const auto window = makeWindow();

    QCOMPARE(window->PopupBlockerOn(), blockerOn);
    // Guards against the two pictures being alike, which would let the comparison pass either way.
    QVERIFY(pictureOf(shell::ImageList1(14)) != pictureOf(shell::ImageList1(15)));
    QCOMPARE(pictureOf(control<QToolButton>(*window, "Command10")->icon()), pictureOf(shell::ImageList1(picture)));
}

void TestForm2::hideSwitch_data()
{
    QTest::addColumn<QString>("argumentText");
    QTest::addColumn<bool>("shown");
    // Only the exact text "/HIDE" hides the window; lower case, a trailing blank or a second
    // switch all leave it shown.
    QTest::newRow("/HIDE") << "/HIDE" << false;
    QTest::newRow("none") << "" << true;
    QTest::newRow("lower case") << "/hide" << true;
    QTest::newRow("trailing blank") << "/HIDE " << true;
    QTest::newRow("second switch") << "/HIDE /X" << true;
}

void TestForm2::hideSwitch()
{
    QFETCH(QString, argumentText);
    QFETCH(bool, shown);
    const auto window = makeWindow(argumentText);
    QCOMPARE(window->isVisible(), shown);
    // Start-up runs to its end either way.
    QCOMPARE(control<QToolButton>(*window, "Command2")->text(), "2:Bot7");
}

void TestForm2::windowKeepsItsDesignedSize()
{
    const auto window = makeWindow();
    // Fixed at 657 by 458 pixels, with minimize allowed and maximize removed.
    QCOMPARE(window->size(), QSize(657, 458));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TestForm2::buttonsShowTheirPictures()
{
    const auto window = makeWindow();
    // Button name and image list index; Command8 and Command9 share picture 11.
    const std::pair<const char*, int> pictures[] = {
        {"Command1", 1},  {"Command2", 2}, {"Command5", 5},  {"Command7", 3},
        {"Command4", 10}, {"Command3", 9}, {"Command8", 11}, {"Command9", 11},
    };
    for (const auto& [name, index] : pictures) {
        const QImage shown = pictureOf(control<QToolButton>(*window, name)->icon());
        QVERIFY2(!shown.isNull(), name);
        QVERIFY2(shown == pictureOf(shell::ImageList1(index)), name);
    }
    // Shows that distinct indexes give distinct pictures, so the matches above mean something.
    QVERIFY(pictureOf(shell::ImageList1(1)) != pictureOf(shell::ImageList1(2)));
}

void TestForm2::pagesTakeTurns()
{
    const auto window = makeWindow();
    QWidget* home = control<QWidget>(*window, "Frame2");
    QWidget* optimization = control<QWidget>(*window, "Frame3");
    QVERIFY(home->isVisible() && !optimization->isVisible());

    QTest::mouseClick(control<QToolButton>(*window, "Command7"), Qt::LeftButton);
    QVERIFY(!home->isVisible() && optimization->isVisible());

    // The home button reads the headings anew.
    control<QLabel>(*window, "Label2")->clear();
    QTest::mouseClick(control<QToolButton>(*window, "Command8"), Qt::LeftButton);
    QVERIFY(home->isVisible() && !optimization->isVisible());
    QCOMPARE(control<QLabel>(*window, "Label2")->text(), "2:Det1");
}

void TestForm2::hideButtonAndMinimizingHide()
{
    const auto window = makeWindow();
    QTest::mouseClick(control<QToolButton>(*window, "Command2"), Qt::LeftButton);
    QVERIFY(!window->isVisible());

    window->showNormal();
    QVERIFY(window->isVisible());
    // Polled, since minimizing is applied through the event loop.
    window->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!window->isVisible());
}

void TestForm2::missingLanguageFileLeavesCaptionsBlank()
{
    // Code 3 reads Swedish.lng. With that file removed, every translated text is empty. The
    // summary keeps its OS name and memory number, and no message box is shown.
    QFile::remove(m_folder->filePath("Swedish.lng"));
    m_general2->SetDwordValue(SoftwareKey, "Language", 3);
    const auto window = makeWindow();
    QCOMPARE(window->windowTitle(), "Zephlane Version Orvex - ");
    QCOMPARE(control<QToolButton>(*window, "Command8")->text(), "");
    QCOMPARE(control<QLabel>(*window, "Label1")->text(), "\r\nTest OS 1\r\n\r\n262144 ");
    QVERIFY(window->isVisible());
    QVERIFY(m_messages.shown.isEmpty());
}

void TestForm2::controlsAreNamedForScreenReaders()
{
    m_general2->SetDwordValue(SoftwareKey, "Language", 4);
    const auto window = makeWindow();
    // Aborts with qFatal because QVERIFY cannot be used in a lambda that returns a pointer.
    const auto accessible = [&](const char* name) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control<QWidget>(*window, name));
        if (!face)
            qFatal("%s is not accessible", name);
        return face;
    };
    QCOMPARE(accessible("Command7")->text(QAccessible::Name), "4:Bot2");
    QCOMPARE(accessible("Command7")->role(), QAccessible::Button);
    QCOMPARE(accessible("Label2")->text(QAccessible::Name), "4:Det1");
    // Each language flag must read as a pressable button named in that language's own name.
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        QAccessibleInterface* flag = accessible(entry.flagControl);
        QCOMPARE(flag->role(), QAccessible::Button);
        QCOMPARE(flag->text(QAccessible::Name), QString::fromUtf8(entry.nativeName));
        QVERIFY(flag->actionInterface() &&
                flag->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // The two images must carry a non-empty name, whatever it is.
    QVERIFY(!accessible("Image12")->text(QAccessible::Name).isEmpty());
    QVERIFY(!accessible("Image13")->text(QAccessible::Name).isEmpty());
}

// QTEST_MAIN creates the QApplication and runs every private slot as a test. The moc include
// serves the Q_OBJECT class in this source file.
QTEST_MAIN(TestForm2)
#include "test_form2.moc"
