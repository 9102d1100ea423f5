/*
 * Drives the real main window through a test fixture to check the About box and the links button.
 * Each test writes marked language files into a fresh temporary folder, starts the program with
 * English chosen through the registry, clicks the About button and finds the box by object name.
 * The checks cover modality, frameless fixed geometry in twips, control placement and look, and
 * the link cursor. They also cover localized text, the busy pointer, the pages handed to the
 * fixture's recording opener, the ways of closing, and the popup blocker seeing the main window
 * disabled while the box is open.
 */
#include "desktop/main_window_fixture.h"
#include "lang/language_table.h"
#include "platform/browser/host_browser_windows.h"
#include "popup/popup_blocker.h"
#include "shell/about_box.h"
#include "stores/web_addresses.h"
#include "support/files.h"
#include "support/marked_language_files.h"
#include "support/registry_written.h"
#include "widgets/twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace zl;

namespace {

// A full path, root included, in the form registryAccess takes here.
constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// As the flags choose a language: the stored code, and the current file resolved from it.
void chooseLanguage(test::MainWindowFixture& program, int code)
{
    // The key is created before the value is set. ResolveLanguage runs last so that the current
    // file follows the code just stored.
    test::written(program.registryAccess.CreateKey(SoftwareKey));
    test::written(program.registryAccess.SetDwordValue(SoftwareKey, "Language", code));
    program.language.ResolveLanguage();
}

// Records what the program's pointer is while the About box is built and when it is shown.
class PointerWatch final : public QObject {
public:
    // Filtering on the application sees the events of every object, so the box can be watched
    // before it exists. The destructor removes the filter again.
    PointerWatch() { qApp->installEventFilter(this); }
    ~PointerWatch() override { qApp->removeEventFilter(this); }

    QList<Qt::CursorShape> whileBuilding;
    QList<bool> busyWhenShown;

protected:
    // ChildAdded arrives as each control is parented during construction, so it samples the
    // override pointer while the box is building; no override is recorded as the arrow. Show
    // records whether any override is still set. Returning false lets every event go on to its
    // target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!qobject_cast<shell::AboutBox*>(watched))
            return false;
        const QCursor* pointer = QGuiApplication::overrideCursor();
        if (event->type() == QEvent::ChildAdded)
            whileBuilding.append(pointer ? pointer->shape() : Qt::ArrowCursor);
        else if (event->type() == QEvent::Show)
            busyWhenShown.append(pointer != nullptr);
        return false;
    }
};

} // namespace

// The About box and the links button, through the real main window on Qt's offscreen platform.
class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensModalFramelessAndCentred();
    void controlsStandWhereTheTableSays();
    void linkLabelHasItsOwnMonochromeHand();
    void showsTheLanguageChosenBeforeEachOpening();
    void openingTwiceGivesTheSameText();
    void companyNameIsTheSecondLineInEveryLanguage();
    void missingKeysLeaveTheirLinesEmpty();
    void textIsShownAsItStands();
    void pointerIsBusyOnlyWhileTheBoxLoads();
    void eachLinkOpensItsPageOnceAndTheBoxStaysOpen_data();
    void eachLinkOpensItsPageOnceAndTheBoxStaysOpen();
    void linksButtonOpensTheLinksPage();
    void closingUnloadsTheBox_data();
    void closingUnloadsTheBox();
    void mainWindowHoldsStillWhileTheBoxIsOpen();

private:
    // The program started with the marked language files, English chosen.
    std::unique_ptr<test::MainWindowFixture> start();
    // Presses the About button of the window; the box it opened, or null.
    static shell::AboutBox* openAboutBox(shell::MainWindow& window);
    // Looks among direct children only and aborts the whole run with qFatal when the name is
    // missing. QVERIFY returns from the function, so it works only where nothing has to be
    // returned.
    template <typename T> static T* control(QObject& parent, const char* name)
    {
        T* found = parent.findChild<T*>(name, Qt::FindDirectChildrenOnly);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    // Recreated by init for every test, so each test starts with untouched language files.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestAboutBox::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(test::writeMarkedLanguageFiles(m_folder->path()));
}

void TestAboutBox::cleanup()
{
    m_folder.reset();
    // Every test must end with no override pointer left, so a busy pointer that is never restored
    // fails whichever test left it.
    QVERIFY(!QGuiApplication::overrideCursor());
}

std::unique_ptr<test::MainWindowFixture> TestAboutBox::start()
{
    auto program = std::make_unique<test::MainWindowFixture>(QString(), m_folder->path());
    // Code 1 is English, so every marked text in these tests starts with "1:".
    chooseLanguage(*program, 1);
    return program;
}

shell::AboutBox* TestAboutBox::openAboutBox(shell::MainWindow& window)
{
    QTest::mouseClick(window.findChild<QToolButton*>("aboutButton"), Qt::LeftButton);
    // The search is recursive and by object name, and gives null when no box was created.
    return window.findChild<shell::AboutBox*>("AboutBox");
}

void TestAboutBox::opensModalFramelessAndCentred()
{
    const auto program = start();
    shell::MainWindow& window = program->window;
    shell::AboutBox* box = openAboutBox(window);
    QVERIFY(box && box->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), box);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);

    // No title bar at all: no frame from the window manager, no title, no buttons of its own.
    QCOMPARE(box->windowType(), Qt::Dialog);
    QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(box->windowTitle().isEmpty());
    // A dialog that belongs to the main window (transient for it), which task bars leave out.
    QCOMPARE(box->parentWidget(), &window);
    QCOMPARE(box->windowHandle()->transientParent(), window.windowHandle());

    // The outer size is fixed at 5985 by 3660 twips. Equal minimum and maximum sizes keep the box
    // from being resized.
    QCOMPARE(box->frameGeometry().size(), QSize(widgets::twips(5985), widgets::twips(3660)));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    const QRect screen = box->screen()->availableGeometry();
    // The centre must be within one pixel of the screen's available area, which allows for halves
    // lost when sizes are odd.
    QVERIFY((box->frameGeometry().center() - screen.center()).manhattanLength() <= 1);
}

void TestAboutBox::controlsStandWhereTheTableSays()
{
    const auto program = start();
    shell::MainWindow& window = program->window;
    shell::AboutBox* box = openAboutBox(window);
    QVERIFY(box);
    const int border = shell::AboutBox::BorderWidth;
    // The client area is the outer size less a dialog border on each side.
    QCOMPARE(border, widgets::twips(45));
    struct Place {
        const char* name;
        int left, top, width, height;
    };
    // Positions are in twips within the client area, so each is shifted by the border. siteLink,
    // for example, must sit at twipsRect(1680, 1440, 3135, 255) moved right and down by twips(45).
    const Place places[] = {
        {"siteLink", 1680, 1440, 3135, 255},          {"textLabel", 240, 1800, 5535, 855},
        {"firstPartnerBanner", 360, 2760, 1800, 615}, {"secondPartnerBanner", 2400, 2760, 1800, 570},
        {"exitButton", 4800, 3120, 1095, 375},
    };
    for (const Place& place : places) {
        QWidget* shown = control<QWidget>(*box, place.name);
        QCOMPARE(shown->geometry(),
                 widgets::twipsRect(place.left, place.top, place.width, place.height).translated(border, border));
        QVERIFY2(shown->isVisible(), place.name);
    }

    auto* link = control<QAbstractButton>(*box, "siteLink");
    QCOMPARE(link->text(), QString(stores::ProductSite));
    QVERIFY(link->font().bold() && link->font().underline());
    QCOMPARE(link->font().pointSizeF(), 8.25);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!link->autoFillBackground());
    auto* text = control<QLabel>(*box, "textLabel");
    QVERIFY(!text->autoFillBackground());
    QCOMPARE(text->foregroundRole(), QPalette::Text);
    // The remaining clickable controls use the standard pointing hand; only the link carries its
    // own bitmap, tested next.
    for (const char* name : {"firstPartnerBanner", "secondPartnerBanner", "exitButton"})
        QCOMPARE(control<QWidget>(*box, name)->cursor().shape(), Qt::PointingHandCursor);
}

void TestAboutBox::linkLabelHasItsOwnMonochromeHand()
{
    const auto program = start();
    shell::MainWindow& window = program->window;
    shell::AboutBox* box = openAboutBox(window);
    QVERIFY(box);
    const QCursor hand = control<QWidget>(*box, "siteLink")->cursor();
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    // Both images are read at one bit per pixel, where color1 is a set bit. A set mask bit means
    // the pixel is drawn, and within it a set bitmap bit makes it black rather than white.
    const QImage black = hand.bitmap().toImage().convertToFormat(QImage::Format_Mono);
    const QImage drawn = hand.mask().toImage().convertToFormat(QImage::Format_Mono);
    QCOMPARE(black.size(), QSize(32, 32));
    QCOMPARE(drawn.size(), QSize(32, 32));
    // Black outline, white inside, clear around it; the hot spot is the drawn tip of the finger.
    int blackPixels = 0, whitePixels = 0, clearPixels = 0;
    const QRgb set = QColor(Qt::color1).rgb();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool isDrawn = drawn.pixel(x, y) == set;
            const bool isBlack = black.pixel(x, y) == set;
            QVERIFY(isDrawn || !isBlack);
            blackPixels += isDrawn && isBlack;
            whitePixels += isDrawn && !isBlack;
            clearPixels += !isDrawn;
        }
    }
    // The hand needs at least 41 black and 41 white pixels, and more than 512 of the 1024 left
    // clear, so it is a real drawing surrounded mostly by transparency.
    QVERIFY(blackPixels > 40);
    QVERIFY(whitePixels > 40);
    QVERIFY(clearPixels > 32 * 32 / 2);
    // The hot spot lies on a drawn pixel within the top four rows.
    QVERIFY(drawn.pixel(hand.hotSpot()) == set);
    QVERIFY(hand.hotSpot().y() < 4);
}

void TestAboutBox::showsTheLanguageChosenBeforeEachOpening()
{
    const auto program = start();
    shell::MainWindow& window = program->window;
    // Codes are tried out of order, 5 after 1 and 3 after 5, so each opening must pick up the code
    // set just before it.
    const std::pair<int, const char*> languages[] = {{1, "1:"}, {5, "5:"}, {3, "3:"}};
    for (const auto& [code, mark] : languages) {
        // As the flags switch it: the stored code and the current file.
        chooseLanguage(*program, code);
        QPointer<shell::AboutBox> box = openAboutBox(window);
        QVERIFY(box);
        // The text is the Reg2 text, the fixed company name, an empty line and the Reg3 text,
        // joined with CR LF. With code 5 the first line reads "5:Reg2".
        QCOMPARE(control<QLabel>(*box, "textLabel")->text(),
                 QString(mark) + "Reg2\r\nQUILLMARSH\r\n\r\n" + mark + "Reg3");
        QCOMPARE(control<QPushButton>(*box, "exitButton")->text(), QString(mark) + "Reg8");
        QTest::mouseClick(control<QPushButton>(*box, "exitButton"), Qt::LeftButton);
        // QPointer clears when the box is destroyed. QTRY_VERIFY keeps the event loop running
        // until then, since destruction may come after the click returns.
        QTRY_VERIFY(!box);
    }
}

void TestAboutBox::openingTwiceGivesTheSameText()
{
    const auto program = start();
    shell::MainWindow& window = program->window;
    QStringList texts;
    for (int opening = 0; opening < 2; ++opening) {
        QPointer<shell::AboutBox> box = openAboutBox(window);
        QVERIFY(box);
        texts << control<QLabel>(*box, "textLabel")->text();
        box->close();
        QTRY_VERIFY(!box);
    }
    QCOMPARE(texts[1], texts[0]);
    // Four lines, the empty third one included, because split keeps empty parts.
    QCOMPARE(texts[0].split("\r\n").size(), 4);
}

void TestAboutBox::companyNameIsTheSecondLineInEveryLanguage()
{
    // The program's own language files, as they are shipped.
    test::MainWindowFixture program;
    lang::Language& shipped = program.language;
    shell::MainWindow& window = program.window;
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        // Switches the file directly, without the registry, once for each entry of the language
        // table.
        shipped.setLanguageFile(QString::fromUtf8(entry.file));
        QPointer<shell::AboutBox> box = openAboutBox(window);
        QVERIFY(box);
        const QStringList lines = control<QLabel>(*box, "textLabel")->text().split("\r\n");
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], shipped.LanguageText("Reg2"));
        QCOMPARE(lines[1], "QUILLMARSH");
        QCOMPARE(lines[2], "");
        QCOMPARE(lines[3], shipped.LanguageText("Reg3"));
        // The failure message names the language file that lacks a text.
        QVERIFY2(!lines[0].isEmpty() && !lines[3].isEmpty(), entry.file);
        QVERIFY2(!control<QPushButton>(*box, "exitButton")->text().isEmpty(), entry.file);
        box->close();
        QTRY_VERIFY(!box);
    }
}

void TestAboutBox::missingKeysLeaveTheirLinesEmpty()
{
    // Overwrites the marked English file with one holding only Reg3. Reg2 and the exit caption
    // Reg8 are then missing and come out empty.
    QVERIFY(test::writeFile(m_folder->filePath("English.lng"), "[Language]\nReg3=Thanks\n"));
    const auto program = start();
    shell::MainWindow& window = program->window;
    QPointer<shell::AboutBox> box = openAboutBox(window);
    QVERIFY(box);
    QCOMPARE(control<QLabel>(*box, "textLabel")->text(), "\r\nQUILLMARSH\r\n\r\nThanks");
    auto* exit = control<QPushButton>(*box, "exitButton");
    QCOMPARE(exit->text(), "");
    QTest::mouseClick(exit, Qt::LeftButton);
    QTRY_VERIFY(!box);

    // Without any language file at all.
    QFile::remove(m_folder->filePath("English.lng"));
    box = openAboutBox(window);
    QVERIFY(box);
    // With no file the Reg3 line is empty as well, so the text ends in the line break.
    QCOMPARE(control<QLabel>(*box, "textLabel")->text(), "\r\nQUILLMARSH\r\n\r\n");
}

void TestAboutBox::textIsShownAsItStands()
{
    QVERIFY(test::writeFile(m_folder->filePath("English.lng"),
                            "[Language]\nReg2=Made by Tom & Jerry\nReg3=<b>Thanks</b> &more\n"));
    const auto program = start();
    shell::MainWindow& window = program->window;
    shell::AboutBox* box = openAboutBox(window);
    QVERIFY(box);
    auto* text = control<QLabel>(*box, "textLabel");
    // Plain text with no buddy: "<b>" is not rendered, and "&" neither marks a shortcut nor is
    // dropped.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QVERIFY(!text->buddy());
    // What a screen reader is given is what is drawn: the ampersands and the markup as they stand.
    QCOMPARE(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name),
             "Made by Tom & Jerry\r\nQUILLMARSH\r\n\r\n<b>Thanks</b> &more");
}

void TestAboutBox::pointerIsBusyOnlyWhileTheBoxLoads()
{
    const auto program = start();
    shell::MainWindow& window = program->window;
    // Made after the program starts, so only the events of this opening are recorded.
    const PointerWatch watch;
    QVERIFY(openAboutBox(window));
    QVERIFY(!watch.whileBuilding.isEmpty());
    // Every child added while building saw the wait pointer, and the single Show event saw no
    // override at all.
    QVERIFY(watch.whileBuilding.count(Qt::WaitCursor) == watch.whileBuilding.size());
    QCOMPARE(watch.busyWhenShown, QList<bool>{false});
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestAboutBox::eachLinkOpensItsPageOnceAndTheBoxStaysOpen_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QUrl>("page");
    QTest::newRow("siteLink") << "siteLink" << QUrl(QString(stores::ProductSite));
    QTest::newRow("firstPartnerBanner") << "firstPartnerBanner" << QUrl(QString(stores::FirstPartnerSite));
    QTest::newRow("secondPartnerBanner") << "secondPartnerBanner" << QUrl(QString(stores::SecondPartnerSite));
}

void TestAboutBox::eachLinkOpensItsPageOnceAndTheBoxStaysOpen()
{
    QFETCH(QString, link);
    QFETCH(QUrl, page);
    const auto program = start();
    shell::MainWindow& window = program->window;
    shell::AboutBox* box = openAboutBox(window);
    QVERIFY(box);
    // Object names are plain char strings, hence the Latin-1 conversion of the row's name.
    QTest::mouseClick(control<QWidget>(*box, link.toLatin1().constData()), Qt::LeftButton);
    // The opener records each page and the widget that asked for it. That widget must be the box,
    // not the main window.
    QCOMPARE(program->opener.opened, QList<QUrl>{page});
    QCOMPARE(program->opener.owners, QList<QPointer<QWidget>>{box});
    // Lets queued events run, so a box that closed itself after the click would be caught.
    QTest::qWait(50);
    QVERIFY(box->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), box);

    // The keyboard follows the link as well.
    QWidget* control = box->findChild<QWidget*>(link);
    control->setFocus();
    // Space activates a focused button, which adds a second record of the same page.
    QTest::keyClick(control, Qt::Key_Space);
    QCOMPARE(program->opener.opened, (QList<QUrl>{page, page}));
}

void TestAboutBox::linksButtonOpensTheLinksPage()
{
    const auto program = start();
    shell::MainWindow& window = program->window;
    QTest::mouseClick(window.findChild<QToolButton*>("linksButton"), Qt::LeftButton);
    QCOMPARE(program->opener.opened, QList<QUrl>{QUrl(QString(stores::LinksPage))});
    QCOMPARE(program->opener.owners, QList<QPointer<QWidget>>{&window});
    // The links page is "links.html" resolved against the product site address.
    QCOMPARE(QUrl(QString(stores::LinksPage)), QUrl(QString(stores::ProductSite)).resolved(QUrl("links.html")));
    QVERIFY(!window.findChild<shell::AboutBox*>());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestAboutBox::closingUnloadsTheBox_data()
{
    QTest::addColumn<int>("key"); // 0: a click on the exit button
    QTest::newRow("exit button") << 0;
    QTest::newRow("Enter: the exit button is the default") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestAboutBox::closingUnloadsTheBox()
{
    QFETCH(int, key);
    const auto program = start();
    shell::MainWindow& window = program->window;
    QPointer<shell::AboutBox> box = openAboutBox(window);
    QVERIFY(box);
    // Named for screen readers by the button that opens it, as it has no title.
    QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), "1:Bot5");
    if (key == 0)
        QTest::mouseClick(control<QPushButton>(*box, "exitButton"), Qt::LeftButton);
    else
        QTest::keyClick(box, Qt::Key(key));
    QTRY_VERIFY(!box);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(window.isVisible());
    // Closing the box by any of the three ways opens no page.
    QVERIFY(program->opener.opened.isEmpty());
}

void TestAboutBox::mainWindowHoldsStillWhileTheBoxIsOpen()
{
    const QTemporaryDir runtime;
    // The blocker watches browser windows through a channel in a fresh runtime folder. The window
    // is given the blocker before the box opens.
    platform::HostBrowserWindows windows(runtime.filePath("channel"));
    popup::PopupBlocker blocker(windows);
    const auto program = start();
    shell::MainWindow& window = program->window;
    window.setPopupBlocker(&blocker);
    QVERIFY(blocker.mainWindowEnabled());
    // A timer owned by the main window ticks every 50 ms, and it must gain at least three ticks
    // while the box is modal.
    QTimer mainTimer(&window);
    int ticks = 0;
    connect(&mainTimer, &QTimer::timeout, [&] { ++ticks; });
    mainTimer.start(50);

    QPointer<shell::AboutBox> box = openAboutBox(window);
    QVERIFY(box);
    // Polled, because the blocker may report the change only after the box has appeared.
    QTRY_VERIFY(!blocker.mainWindowEnabled());
    // No input reaches the main window, but its timers go on.
    QVERIFY(QApplication::activeModalWidget() == box && window.isVisible());
    const int before = ticks;
    QTRY_VERIFY(ticks >= before + 3);

    box->close();
    QTRY_VERIFY(!box);
    // Closing the box must let the blocker see the main window enabled again.
    QTRY_VERIFY(blocker.mainWindowEnabled());
}

// QTEST_MAIN creates the QApplication and runs every private slot as a test. The moc include is
// needed because Q_OBJECT appears in this source file.
QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
