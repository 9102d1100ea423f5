#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "platform/network/netlink_interface_table.h"
#include "platform/system/monotonic_clock.h"
#include "shell/main_window.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/quiet_optimizer.h"
#include "support/recording_message_boxes.h"
#include "support/recording_url_opener.h"
#include "support/temp_registry.h"
#include "support/veth_namespaces.h"
#include "traffic/graph_scale.h"
#include "traffic/traffic_graph.h"
#include "traffic/traffic_sampling.h"
#include "widgets/image_list.h"

#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zl;

class TestMainWindowTraffic : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void trayPicturesAreKeptIcons();
    void everyTickShowsActivityTotalsAndAGraphColumn();
    void hiddenWindowGoesOnSamplingWithoutDrawing();
    void realTrafficIsShownAtItsRateAndToScale();

private:
    std::unique_ptr<shell::MainWindow> makeWindow(const QString& argumentText = {});
    // Waits for the next tick and gives the picture it handed to the tray.
    QIcon nextTick(shell::MainWindow& window);

    std::unique_ptr<test::TempRegistry> m_registry;
    test::RecordingMessageBoxes m_messages;
    test::RecordingUrlOpener m_opener;
    desktop::TrayIcon m_trayIcon{m_opener};
    std::unique_ptr<stores::RegistryAccess> m_registryAccess;
    std::unique_ptr<lang::Language> m_language;
    std::unique_ptr<test::QuietOptimizer> m_optimizer;
};

void TestMainWindowTraffic::init()
{
    m_registry = std::make_unique<test::TempRegistry>();
    m_registryAccess = std::make_unique<stores::RegistryAccess>(m_registry->store(), m_messages);
    stores::createDefaultKeys(m_registry->store());
    m_language = std::make_unique<lang::Language>(*m_registryAccess, ZEPHLANE_PROGRAM_DIR);
    m_optimizer =
        std::make_unique<test::QuietOptimizer>(*m_registryAccess, m_messages, *m_language, ZEPHLANE_PROGRAM_DIR);
}

void TestMainWindowTraffic::cleanup()
{
    m_optimizer.reset();
    m_language.reset();
    m_registryAccess.reset();
    m_registry.reset();
}

std::unique_ptr<shell::MainWindow> TestMainWindowTraffic::makeWindow(const QString& argumentText)
{
    auto window =
        std::make_unique<shell::MainWindow>(*m_registryAccess, *m_language, m_messages, m_trayIcon, **m_optimizer,
                                            shell::StartupFacts{argumentText, "/tmp", "Test OS", 268435456});
    window->load();
    return window;
}

QIcon TestMainWindowTraffic::nextTick(shell::MainWindow& window)
{
    QSignalSpy ticks(&window, &shell::MainWindow::trayIconPicture);
    if (!ticks.wait(3000))
        return {};
    return ticks.takeFirst().at(0).value<QIcon>();
}

void TestMainWindowTraffic::trayPicturesAreKeptIcons()
{
    for (int index = 1; index <= 4; ++index) {
        QVERIFY(!widgets::trayPicture(index).isNull());
        QCOMPARE(widgets::trayPicture(index).cacheKey(), widgets::trayPicture(index).cacheKey());
    }
    QVERIFY(widgets::trayPicture(1).cacheKey() != widgets::trayPicture(2).cacheKey());
    QVERIFY(widgets::trayPicture(0).isNull());
    QVERIFY(widgets::trayPicture(5).isNull());
}

void TestMainWindowTraffic::everyTickShowsActivityTotalsAndAGraphColumn()
{
    const auto window = makeWindow();
    auto* connectionLabel = window->findChild<QLabel*>("connectionLabel");
    auto* graphDisplay = window->findChild<QFrame*>("graphDisplay");
    QVERIFY(connectionLabel && graphDisplay);
    QCOMPARE(graphDisplay->geometry(), QRect(56, 304, 301, 60));
    QCOMPARE(graphDisplay->contentsRect().size(), QSize(297, 56));
    QVERIFY(connectionLabel->text().isEmpty());

    const std::uint64_t framesBefore = window->trafficGraph().frames();
    const QIcon picture = nextTick(*window);
    const int shown = window->trafficSampling()->picture();
    QCOMPARE(picture.cacheKey(), widgets::trayPicture(shown).cacheKey());
    QVERIFY(window->trafficGraph().frames() > framesBefore);
    QCOMPARE(window->trafficGraph().picture().size(), QSize(297, 56) * graphDisplay->devicePixelRatioF());

    const QString text = connectionLabel->text();
    QVERIFY2(text.startsWith(m_language->LanguageText("Out3") + "\r\n"), qPrintable(text));
    QVERIFY2(text.contains(m_language->LanguageText("Out4") + "\r\n"), qPrintable(text));
    QVERIFY2(text.contains(m_language->LanguageText("Out5") + "\r\n"), qPrintable(text));
    QVERIFY2(text.endsWith(" kb/s."), qPrintable(text));

    // The graph tells what its top stands for, in the window's language.
    const auto languageText = [this](const QString& key) { return m_language->LanguageText(key); };
    const QString scale = traffic::ScaleText(window->trafficGraph().fullScaleKilobits(), languageText);
    QVERIFY(!scale.isEmpty());
    QCOMPARE(graphDisplay->toolTip(), m_language->LanguageText("Desc4").arg(scale));
    QCOMPARE(graphDisplay->accessibleDescription(), graphDisplay->toolTip());

    // The text is built afresh on every tick: it never grows.
    QVERIFY(!nextTick(*window).isNull());
    QCOMPARE(connectionLabel->text().count("\r\n"), text.count("\r\n"));
}

void TestMainWindowTraffic::hiddenWindowGoesOnSamplingWithoutDrawing()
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
    QVERIFY(!window->findChild<QLabel*>("connectionLabel")->text().isEmpty());
    // And its description tells the scale of what it gathered.
    const auto languageText = [this](const QString& key) { return m_language->LanguageText(key); };
    QCOMPARE(window->findChild<QFrame*>("graphDisplay")->toolTip(),
             m_language->LanguageText("Desc4").arg(
                 traffic::ScaleText(window->trafficGraph().fullScaleKilobits(), languageText)));
}

// A TCP stream through a veth pair into the window's own network namespace, as fast as this machine carries
// it: the rates shown follow the kernel's counters over the ticks' real length, and the graph draws the
// stream to scale.
void TestMainWindowTraffic::realTrafficIsShownAtItsRateAndToScale()
{
    if (!test::VethNamespaces::isRoot())
        QSKIP("needs root for network namespaces");
    test::VethNamespaces namespaces;
    QVERIFY(namespaces.ok());
    std::unique_ptr<shell::MainWindow> window;
    platform::NetlinkInterfaceTable* reference = nullptr;
    std::unique_ptr<platform::NetlinkInterfaceTable> ownTable;
    {
        // Both the window's table and the test's own read namespace "a": lo and v0.
        const test::VethNamespaces::Inside inside(namespaces, 'a');
        window = makeWindow();
        ownTable = std::make_unique<platform::NetlinkInterfaceTable>();
        reference = ownTable.get();
    }
    std::vector<platform::InterfaceRow> rows;
    QTRY_VERIFY_WITH_TIMEOUT(reference->GetIfTable(rows) == platform::TableRead::Ok && rows.size() == 2 &&
                                 rows[1].operStatus == platform::if_status::Operational,
                             30000);
    const test::VethNamespaces::Stream stream(namespaces, 'b');
    QVERIFY(stream.ok());

    // The kernel's counters and the time, read as each tick hands over its picture, right after its own read.
    struct Reading {
        std::chrono::nanoseconds time;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        QString text;
    };
    std::vector<Reading> readings;
    const platform::SystemMonotonicClock clock;
    connect(window.get(), &shell::MainWindow::trayIconPicture, this, [&] {
        reference->GetIfTable(rows);
        Reading reading{clock.now(), 0, 0, window->trafficSampling()->Label4()};
        for (const platform::InterfaceRow& row : rows) {
            reading.received += row.inOctets;
            reading.sent += row.outOctets;
        }
        readings.push_back(reading);
    });
    QTRY_VERIFY_WITH_TIMEOUT(readings.size() >= 5, 15000);

    // The text of tick n shows the rate between the reads of ticks n - 2 and n - 1.
    const auto shownRate = [&](const QString& text, const QString& heading) {
        const QRegularExpression line(QRegularExpression::escape(heading) + "\r\n[^\r]* - ([0-9.,]+) kb/s\\.");
        const QRegularExpressionMatch match = line.match(text);
        return match.hasMatch() ? QLocale().toDouble(match.captured(1)) : -1.0;
    };
    for (std::size_t n = 2; n < readings.size(); ++n) {
        const Reading& from = readings[n - 2];
        const Reading& to = readings[n - 1];
        const double seconds = std::chrono::duration<double>(to.time - from.time).count();
        const double received = static_cast<double>(to.received - from.received) * 8 / 1000 / seconds;
        const double sent = static_cast<double>(to.sent - from.sent) * 8 / 1000 / seconds;
        const double shownReceived = shownRate(readings[n].text, m_language->LanguageText("Out4"));
        const double shownSent = shownRate(readings[n].text, m_language->LanguageText("Out5"));
        qInfo("tick %zu: %.3f s, received %.1f kb/s (shown %.1f), sent %.1f kb/s (shown %.1f)", n, seconds, received,
              shownReceived, sent, shownSent);
        QVERIFY2(received > 10'000, "the stream carried less than 10 Mbit/s");
        QVERIFY2(std::abs(shownReceived - received) <= 0.03 * received, qPrintable(readings[n].text));
        QVERIFY2(std::abs(shownSent - sent) <= 0.03 * sent, qPrintable(readings[n].text));
    }

    // The graph's newest columns show the stream in red, to a scale that holds it: none reaches the top row.
    auto* graphDisplay = window->findChild<QFrame*>("graphDisplay");
    QVERIFY(graphDisplay);
    const QImage shot = graphDisplay->grab().toImage();
    const QRect inner = graphDisplay->contentsRect();
    const QRgb red = qRgb(255, 0, 0);
    int tallest = inner.bottom() + 1;
    for (int column = inner.right(); column > inner.right() - 3; --column) {
        // Red is the taller bar; the acknowledgements' green, if a row high, shows in front at the bottom.
        int top = inner.top();
        while (top <= inner.bottom() && shot.pixel(column, top) != red)
            ++top;
        QVERIFY2(top <= inner.bottom(), qPrintable(QString("column %1 shows no traffic").arg(column)));
        QVERIFY2(top > inner.top(), qPrintable(QString("column %1 is clipped").arg(column)));
        tallest = std::min(tallest, top);
    }
    QVERIFY2(tallest < inner.center().y(), qPrintable(QString("tallest bar from row %1").arg(tallest)));
    QVERIFY(window->trafficGraph().fullScale() > 33);
    const auto languageText = [this](const QString& key) { return m_language->LanguageText(key); };
    QCOMPARE(graphDisplay->toolTip(), m_language->LanguageText("Desc4").arg(traffic::ScaleText(
                                          window->trafficGraph().fullScaleKilobits(), languageText)));
}

QTEST_MAIN(TestMainWindowTraffic)
#include "test_main_window_traffic.moc"
