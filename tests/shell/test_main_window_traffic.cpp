#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "shell/main_window.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/quiet_optimizer.h"
#include "support/recording_message_boxes.h"
#include "support/recording_url_opener.h"
#include "support/temp_registry.h"
#include "traffic/traffic_graph.h"
#include "traffic/traffic_sampling.h"
#include "widgets/image_list.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zl;

class TestForm2Traffic : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void trayPicturesAreKeptIcons();
    void everyTickShowsActivityTotalsAndAGraphColumn();
    void hiddenWindowGoesOnSamplingWithoutDrawing();

private:
    std::unique_ptr<shell::Form2> makeWindow(const QString& argumentText = {});
    // Waits for the next tick and gives the picture it handed to the tray.
    QIcon nextTick(shell::Form2& window);

    std::unique_ptr<test::TempRegistry> m_registry;
    test::RecordingMessageBoxes m_messages;
    test::RecordingUrlOpener m_opener;
    desktop::APIStuff m_apiStuff{m_opener};
    std::unique_ptr<stores::General2> m_general2;
    std::unique_ptr<lang::Language> m_language;
    std::unique_ptr<test::QuietOptimizer> m_optimizer;
};

void TestForm2Traffic::init()
{
    m_registry = std::make_unique<test::TempRegistry>();
    m_general2 = std::make_unique<stores::General2>(m_registry->store(), m_messages);
    stores::createDefaultKeys(m_registry->store());
    m_language = std::make_unique<lang::Language>(*m_general2, ZEPHLANE_PROGRAM_DIR);
    m_optimizer = std::make_unique<test::QuietOptimizer>(*m_general2, m_messages, *m_language, ZEPHLANE_PROGRAM_DIR);
}

void TestForm2Traffic::cleanup()
{
    m_optimizer.reset();
    m_language.reset();
    m_general2.reset();
    m_registry.reset();
}

std::unique_ptr<shell::Form2> TestForm2Traffic::makeWindow(const QString& argumentText)
{
    auto window = std::make_unique<shell::Form2>(*m_general2, *m_language, m_messages, m_apiStuff, **m_optimizer,
                                                 shell::StartupFacts{argumentText, "/tmp", "Test OS", 268435456});
    window->load();
    return window;
}

QIcon TestForm2Traffic::nextTick(shell::Form2& window)
{
    QSignalSpy ticks(&window, &shell::Form2::trayIconPicture);
    if (!ticks.wait(3000))
        return {};
    return ticks.takeFirst().at(0).value<QIcon>();
}

void TestForm2Traffic::trayPicturesAreKeptIcons()
{
    for (int index = 1; index <= 4; ++index) {
        QVERIFY(!widgets::ImageList2(index).isNull());
        QCOMPARE(widgets::ImageList2(index).cacheKey(), widgets::ImageList2(index).cacheKey());
    }
    QVERIFY(widgets::ImageList2(1).cacheKey() != widgets::ImageList2(2).cacheKey());
    QVERIFY(widgets::ImageList2(0).isNull());
    QVERIFY(widgets::ImageList2(5).isNull());
}

void TestForm2Traffic::everyTickShowsActivityTotalsAndAGraphColumn()
{
    const auto window = makeWindow();
    auto* label4 = window->findChild<QLabel*>("Label4");
    auto* picdisplay = window->findChild<QFrame*>("picdisplay");
    QVERIFY(label4 && picdisplay);
    QCOMPARE(picdisplay->geometry(), QRect(56, 304, 301, 60));
    QCOMPARE(picdisplay->contentsRect().size(), QSize(297, 56));
    QVERIFY(label4->text().isEmpty());

    const std::uint64_t framesBefore = window->trafficGraph().frames();
    const QIcon picture = nextTick(*window);
    const int shown = window->trafficSampling()->picture();
    QCOMPARE(picture.cacheKey(), widgets::ImageList2(shown).cacheKey());
    QVERIFY(window->trafficGraph().frames() > framesBefore);
    QCOMPARE(window->trafficGraph().picture().size(), QSize(297, 56) * picdisplay->devicePixelRatioF());

    const QString text = label4->text();
    QVERIFY2(text.startsWith(m_language->LanguageText("Out3") + "\r\n"), qPrintable(text));
    QVERIFY2(text.contains(m_language->LanguageText("Out4") + "\r\n"), qPrintable(text));
    QVERIFY2(text.contains(m_language->LanguageText("Out5") + "\r\n"), qPrintable(text));
    QVERIFY2(text.endsWith(" kb/s."), qPrintable(text));

    // The text is built afresh on every tick: it never grows.
    QVERIFY(!nextTick(*window).isNull());
    QCOMPARE(label4->text().count("\r\n"), text.count("\r\n"));
}

void TestForm2Traffic::hiddenWindowGoesOnSamplingWithoutDrawing()
{
    // Offscreen there is no tray, so "/HIDE" would go to the task bar: hide the window as the tray would.
    const auto window = makeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->hide();
    QVERIFY(!window->isVisible());
    const auto framesWhenHidden = window->trafficGraph().frames();
    QVERIFY(!nextTick(*window).isNull());
    QVERIFY(!nextTick(*window).isNull());
    QCOMPARE(window->trafficGraph().frames(), framesWhenHidden);

    // Shown again, the graph draws what it gathered meanwhile.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->trafficGraph().frames(), framesWhenHidden + 1);
    QVERIFY(!window->findChild<QLabel*>("Label4")->text().isEmpty());
}

QTEST_MAIN(TestForm2Traffic)
#include "test_main_window_traffic.moc"
