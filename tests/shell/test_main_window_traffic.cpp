#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "shell/main_window.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/interface_rows.h"
#include "support/quiet_optimizer.h"
#include "support/recording_message_boxes.h"
#include "support/recording_url_opener.h"
#include "support/scripted_traffic.h"
#include "support/temp_registry.h"
#include "traffic/byte_format.h"
#include "traffic/graph_scale.h"
#include "traffic/traffic_graph.h"
#include "widgets/image_list.h"

#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTest>
#include <cmath>
#include <memory>

using namespace zl;
using namespace std::chrono_literals;

class TestMainWindowTraffic : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void trayPicturesAreKeptIcons();
    void everyTickShowsActivityTotalsAndAGraphColumn();
    void hiddenWindowGoesOnSamplingWithoutDrawing();
    void realTrafficIsShownAtItsRateAndToScale();
    void noInterfaceTableIsToldOnceAfterTheTick();

private:
    std::unique_ptr<shell::MainWindow> makeWindow(const QString& argumentText = {});
    // The picture the tray shows now.
    qint64 trayPicture() const;
    // Moves eth0's byte counters and the IP counters on, then ticks after the given time.
    void tick(std::uint64_t received, std::uint64_t sent, std::chrono::nanoseconds after = 1s);
    QString languageText(const QString& key) const { return m_language->LanguageText(key); }
    traffic::LanguageTextFunction texts() const
    {
        return [this](const QString& key) { return languageText(key); };
    }

    std::unique_ptr<test::TempRegistry> m_registry;
    test::RecordingMessageBoxes m_messages;
    test::RecordingUrlOpener m_opener;
    desktop::TrayIcon m_trayIcon{m_opener};
    std::unique_ptr<stores::RegistryAccess> m_registryAccess;
    std::unique_ptr<lang::Language> m_language;
    std::unique_ptr<test::QuietOptimizer> m_optimizer;
    // Loopback and eth0, the interface of the default route; nothing but the test moves their counters.
    std::unique_ptr<test::ScriptedTraffic> m_traffic;
};

void TestMainWindowTraffic::init()
{
    m_registry = std::make_unique<test::TempRegistry>();
    m_registryAccess = std::make_unique<stores::RegistryAccess>(m_registry->store());
    stores::createDefaultKeys(m_registry->store());
    m_language = std::make_unique<lang::Language>(*m_registryAccess, ZEPHLANE_PROGRAM_DIR);
    m_optimizer =
        std::make_unique<test::QuietOptimizer>(*m_registryAccess, m_messages, *m_language, ZEPHLANE_PROGRAM_DIR);
    m_traffic = std::make_unique<test::ScriptedTraffic>();
    platform::InterfaceRow lo = test::interfaceRow("lo", 1, 5000, 5000);
    lo.type = platform::if_type::Loopback;
    lo.description = "Loopback interface";
    platform::InterfaceRow eth0 = test::interfaceRow("eth0", 2, 6'000'000'000, 2'000'000);
    eth0.type = platform::if_type::Ethernet;
    eth0.operStatus = platform::if_status::Operational;
    eth0.description = "Intel Ethernet";
    m_traffic->table.rows = {lo, eth0};
    m_traffic->table.ipv4Route = 2;
}

void TestMainWindowTraffic::cleanup()
{
    m_traffic.reset();
    m_optimizer.reset();
    m_language.reset();
    m_registryAccess.reset();
    m_registry.reset();
}

std::unique_ptr<shell::MainWindow> TestMainWindowTraffic::makeWindow(const QString& argumentText)
{
    auto window = std::make_unique<shell::MainWindow>(*m_registryAccess, *m_language, m_messages, m_trayIcon,
                                                      **m_optimizer, m_traffic->monitor,
                                                      shell::StartupFacts{argumentText, "/tmp", "Test OS", 268435456});
    window->load();
    return window;
}

qint64 TestMainWindowTraffic::trayPicture() const
{
    const auto* icon = m_trayIcon.findChild<QSystemTrayIcon*>();
    return icon ? icon->icon().cacheKey() : 0;
}

void TestMainWindowTraffic::tick(std::uint64_t received, std::uint64_t sent, std::chrono::nanoseconds after)
{
    platform::InterfaceRow& eth0 = m_traffic->table.rows[1];
    eth0.inOctets += received;
    eth0.outOctets += sent;
    platform::IpPacketCounts counts = m_traffic->ipCounters.counts.value_or(platform::IpPacketCounts{});
    counts.inReceives += received > 0;
    counts.outRequests += sent > 0;
    m_traffic->ipCounters.counts = counts;
    m_traffic->tick(after);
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
    tick(1536, 0);
    QCOMPARE(trayPicture(), widgets::trayPicture(traffic::Receiving).cacheKey());
    QVERIFY(window->trafficGraph().frames() > framesBefore);
    QCOMPARE(window->trafficGraph().picture().size(), QSize(297, 56) * graphDisplay->devicePixelRatioF());

    // The interface of the default route, and the totals of every interface.
    const QString text = connectionLabel->text();
    QVERIFY2(text.startsWith(languageText("Out3") + "\r\nEthernet\r\nIntel Ethernet\r\n\r\n"), qPrintable(text));
    QVERIFY2(text.contains(languageText("Out4") + "\r\n" + traffic::sizeText(6'000'006'536, texts()) + " - "),
             qPrintable(text));
    QVERIFY2(text.contains(languageText("Out5") + "\r\n" + traffic::sizeText(2'005'000, texts()) + " - "),
             qPrintable(text));
    QVERIFY2(text.endsWith(" kb/s."), qPrintable(text));

    // The graph tells what its top stands for, in the window's language.
    const auto languageText = [this](const QString& key) { return this->languageText(key); };
    const QString scale = traffic::ScaleText(window->trafficGraph().fullScaleKilobits(), languageText);
    QVERIFY(!scale.isEmpty());
    QCOMPARE(graphDisplay->toolTip(), m_language->LanguageText("Desc4").arg(scale));
    QCOMPARE(graphDisplay->accessibleDescription(), graphDisplay->toolTip());

    // The text is built afresh on every tick: it never grows.
    tick(0, 2048);
    QCOMPARE(trayPicture(), widgets::trayPicture(traffic::Sending).cacheKey());
    QVERIFY(connectionLabel->text() != text);
    QCOMPARE(connectionLabel->text().count("\r\n"), text.count("\r\n"));
}

void TestMainWindowTraffic::hiddenWindowGoesOnSamplingWithoutDrawing()
{
    // Offscreen there is no tray, so "/HIDE" would go to the task bar: hide the window as the tray would.
    const auto window = makeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    tick(1024, 1024);
    auto* connectionLabel = window->findChild<QLabel*>("connectionLabel");
    const QString shownText = connectionLabel->text();
    window->hide();
    QVERIFY(!window->isVisible());
    const auto framesWhenHidden = window->trafficGraph().frames();
    // Nobody sees the texts and the graph: neither is written, while the tray goes on telling the activity.
    tick(50'000, 0);
    QCOMPARE(trayPicture(), widgets::trayPicture(traffic::Receiving).cacheKey());
    tick(0, 0);
    QCOMPARE(trayPicture(), widgets::trayPicture(traffic::NoActivity).cacheKey());
    QCOMPARE(window->trafficGraph().frames(), framesWhenHidden);
    QCOMPARE(connectionLabel->text(), shownText);

    // Shown again, the graph draws what it gathered meanwhile, and the text is the last tick's.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->trafficGraph().frames(), framesWhenHidden + 1);
    QCOMPARE(window->trafficGraph().receivedHistory(2), 50'000 / 1024.0);
    QVERIFY2(connectionLabel->text().contains(traffic::sizeText(6'000'056'024, texts()) + " - 400.00 kb/s."),
             qPrintable(connectionLabel->text()));
    // And its description tells the scale of what it gathered.
    const auto languageText = [this](const QString& key) { return this->languageText(key); };
    QCOMPARE(window->findChild<QFrame*>("graphDisplay")->toolTip(),
             m_language->LanguageText("Desc4").arg(
                 traffic::ScaleText(window->trafficGraph().fullScaleKilobits(), languageText)));
}

// A stream of a fast link, its ticks not quite a second apart: the rates shown follow the counters over the
// ticks' real length, and the graph draws the stream to scale.
void TestMainWindowTraffic::realTrafficIsShownAtItsRateAndToScale()
{
    const auto window = makeWindow();
    auto* connectionLabel = window->findChild<QLabel*>("connectionLabel");
    constexpr std::uint64_t Received = 12'000'000; // bytes a tick
    constexpr std::uint64_t Sent = 300'000;
    const std::chrono::nanoseconds intervals[] = {1s, 1100ms, 900ms, 1050ms, 1s, 950ms};
    QStringList texts;
    for (const std::chrono::nanoseconds interval : intervals) {
        tick(Received, Sent, interval);
        texts << connectionLabel->text();
    }

    // The text of tick n shows the rate between the reads of ticks n - 2 and n - 1.
    const auto shownRate = [&](const QString& text, const QString& heading) {
        const QRegularExpression line(QRegularExpression::escape(heading) + "\r\n[^\r]* - ([0-9.,]+) kb/s\\.");
        const QRegularExpressionMatch match = line.match(text);
        return match.hasMatch() ? QLocale().toDouble(match.captured(1)) : -1.0;
    };
    for (std::size_t n = 2; n < std::size(intervals); ++n) {
        const double seconds = std::chrono::duration<double>(intervals[n - 1]).count();
        const double received = Received * 8 / 1000.0 / seconds;
        const double sent = Sent * 8 / 1000.0 / seconds;
        const double shownReceived = shownRate(texts[n], languageText("Out4"));
        const double shownSent = shownRate(texts[n], languageText("Out5"));
        qInfo("tick %zu: %.3f s, received %.1f kb/s (shown %.1f), sent %.1f kb/s (shown %.1f)", n, seconds, received,
              shownReceived, sent, shownSent);
        QVERIFY2(std::abs(shownReceived - received) <= 0.05, qPrintable(texts[n]));
        QVERIFY2(std::abs(shownSent - sent) <= 0.05, qPrintable(texts[n]));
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
    const auto languageText = [this](const QString& key) { return this->languageText(key); };
    QCOMPARE(graphDisplay->toolTip(), m_language->LanguageText("Desc4").arg(traffic::ScaleText(
                                          window->trafficGraph().fullScaleKilobits(), languageText)));
}

// A system without the interface table is told once, and not from inside the tick: a message box's event loop
// would run the next tick while this one is half done.
void TestMainWindowTraffic::noInterfaceTableIsToldOnceAfterTheTick()
{
    const auto window = makeWindow();
    m_messages.shown.clear();
    m_traffic->table.result = platform::TableRead::NotSupported;
    bool shownDuringTheTick = true;
    QObject::connect(&m_traffic->monitor, &traffic::TrafficMonitor::sampled, window.get(),
                     [&] { shownDuringTheTick = !m_messages.shown.isEmpty(); });
    for (int i = 0; i < 3; ++i) {
        m_traffic->tick();
        QVERIFY(!shownDuringTheTick);
    }
    QTRY_COMPARE(m_messages.shown.size(), 1);
    QCOMPARE(m_messages.shown[0].text, "IP Helper is not supported by this system.");
    m_traffic->tick();
    QCoreApplication::processEvents();
    QCOMPARE(m_messages.shown.size(), 1);
}

QTEST_MAIN(TestMainWindowTraffic)
#include "test_main_window_traffic.moc"
