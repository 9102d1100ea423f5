#include "platform/network/kernel_protocol_statistics.h"
#include "stats/expected_fields.h"
#include "stats/statistics_window.h"
#include "stats/stats_rows.h"
#include "support/files.h"
#include "support/quiet_network.h"
#include "widgets/image_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTableWidget>
#include <arpa/inet.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zl;
using platform::NetworkCount;

namespace {

constexpr const char* Marker = "?";

// Datagrams to a closed port of this machine: the kernel answers each with an ICMP port unreachable, so
// the IP, UDP and both ICMP pages move and the TCP page stays as it is.
void sendToClosedPort(int datagrams)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    QVERIFY(fd >= 0);
    sockaddr_in closed{};
    closed.sin_family = AF_INET;
    closed.sin_port = htons(9);
    closed.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < datagrams; ++i)
        ::sendto(fd, "x", 1, 0, reinterpret_cast<const sockaddr*>(&closed), sizeof closed);
    ::close(fd);
}

// One TCP connection over the loopback interface, a few bytes each way, then closed: the TCP page moves.
void exchangeOverTcp()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(listener, 1), 0);
    QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QCOMPARE(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    QVERIFY(server >= 0);
    char byte = 'x';
    QCOMPARE(::send(client, &byte, 1, 0), 1);
    QCOMPARE(::recv(server, &byte, 1, 0), 1);
    QCOMPARE(::send(server, &byte, 1, 0), 1);
    QCOMPARE(::recv(client, &byte, 1, 0), 1);
    for (const int fd : {client, server, listener})
        ::close(fd);
}

// The area a widget has painted since it was watched.
class PaintedArea final : public QObject {
public:
    explicit PaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QImage pictureOf(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

platform::SnmpCounters kernelCounters()
{
    const auto counters = platform::SnmpCounters::parse(test::readFile("/proc/net/snmp"));
    if (!counters)
        qFatal("/proc/net/snmp cannot be read");
    return *counters;
}

// nstat's absolute counters, without touching any history file but a temporary one.
std::map<std::string, std::uint64_t> nstatCounters()
{
    QTemporaryDir folder;
    const auto output = test::runProgram("nstat", {"-a", "-z", "-s"}, {"NSTAT_HISTORY=" + folder.filePath("history")});
    if (!output)
        qFatal("nstat failed");
    std::map<std::string, std::uint64_t> counters;
    for (const QByteArray& line : output->split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && !line.startsWith('#'))
            counters[fields[0].toStdString()] = fields[1].toULongLong();
    }
    return counters;
}

} // namespace

class TestStatisticsWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensModalOnTheTcpPageWithEveryRowFilled();
    void everyRowShowsWhatTheKernelReports();
    void pageButtonsShowOnePageAtATime_data();
    void pageButtonsShowOnePageAtATime();
    void onlyChangedCellsAreRewrittenAndHiddenPagesStayCurrent();
    void onlyCellsWhoseTextChangedArePainted();
    void reopeningStartsOnTheTcpPage();
    void closingEndsTheWindowAndItsRefresh();
    void backgroundIsTheMainWindowsPictureUnsqueezed();
    void screenshotOfEachPage();

private:
    stats::StatisticsWindow* open();
    QTableWidget* list(std::size_t page) const;
    void click(const char* button);
    void waitUntilCurrent();

    std::unique_ptr<QWidget> m_owner;
    QPointer<stats::StatisticsWindow> m_window;
};

void TestStatisticsWindow::init()
{
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
    m_window = open();
}

void TestStatisticsWindow::cleanup()
{
    delete m_window;
    m_owner.reset();
}

stats::StatisticsWindow* TestStatisticsWindow::open()
{
    // The reader is opened here, in this test's own network namespace.
    return stats::StatisticsWindow::openModal(std::make_unique<platform::KernelProtocolStatistics>(), m_owner.get());
}

QTableWidget* TestStatisticsWindow::list(std::size_t page) const
{
    auto* found = m_window->findChild<QTableWidget*>(stats::statsPages()[page].list);
    if (!found)
        qFatal("no list %s", stats::statsPages()[page].list);
    return found;
}

void TestStatisticsWindow::click(const char* button)
{
    auto* found = m_window->findChild<QToolButton*>(button);
    QVERIFY2(found, button);
    QTest::mouseClick(found, Qt::LeftButton);
}

// Waits for a refresh round that has seen all traffic so far: the UDP page shows the kernel's count of
// datagrams to closed ports.
void TestStatisticsWindow::waitUntilCurrent()
{
    const QString expected = QString::number(*kernelCounters().counter("Udp", "NoPorts"));
    QTRY_COMPARE_WITH_TIMEOUT(list(2)->item(1, 1)->text(), expected, 10000);
}

void TestStatisticsWindow::opensModalOnTheTcpPageWithEveryRowFilled()
{
    QVERIFY(m_window->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), m_window.data());
    QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(m_window->windowTitle(), QString("Statistics"));
    QCOMPARE(m_window->findChild<QLabel*>("captionLabel")->text(), QString("Statistics"));
    QVERIFY(!(m_window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(m_window->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(m_window->size(), QSize(647, 369));
    QCOMPARE(m_window->currentPage(), "tcp");

    const auto pages = stats::statsPages();
    int rows = 0;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        QTableWidget* shown = list(page);
        QCOMPARE(shown->isVisible(), page == 0);
        QCOMPARE(shown->horizontalHeaderItem(0)->text(), QString("Parameter"));
        QCOMPARE(shown->horizontalHeaderItem(1)->text(), QString("Value"));
        QCOMPARE(shown->rowCount(), int(pages[page].rows.size()));
        for (int row = 0; row < shown->rowCount(); ++row, ++rows) {
            const QTableWidgetItem* name = shown->item(row, 0);
            QCOMPARE(name->text(), QString::fromLatin1(pages[page].rows[row].label));
            QVERIFY2(!shown->item(row, 1)->text().isEmpty(), qPrintable(name->text()));
            QCOMPARE(pictureOf(name->icon()), pictureOf(widgets::buttonPicture(12)));
        }
        auto* button = m_window->findChild<QToolButton*>(pages[page].button);
        QCOMPARE(button->text(), QString::fromLatin1(pages[page].caption));
        QVERIFY(!button->icon().isNull());
        QCOMPARE(pictureOf(button->icon()), pictureOf(widgets::buttonPicture(13)));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(rows, 69);
    QCOMPARE(list(0)->columnWidth(0), qRound(list(0)->width() * 0.665));
    QCOMPARE(list(0)->columnWidth(1), qRound(list(0)->width() * 0.3));
}

void TestStatisticsWindow::everyRowShowsWhatTheKernelReports()
{
    // Some traffic first, so that most counters are not 0; then the namespace is quiet and the window,
    // /proc/net/snmp and nstat see the same moment.
    QVERIFY(test::runProgram("ip", {"link", "set", "lo", "up"}));
    const std::uint64_t closedPortDatagrams = *kernelCounters().counter("Udp", "NoPorts");
    sendToClosedPort(5);
    waitUntilCurrent();
    const platform::SnmpCounters counters = kernelCounters();
    const std::map<std::string, std::uint64_t> nstat = nstatCounters();
    const std::map<NetworkCount, std::uint64_t> counts = test::iprouteCounts();
    QCOMPARE(counters.counter("Udp", "NoPorts"), closedPortDatagrams + 5);

    const auto& fields = test::expectedFields();
    for (std::size_t page = 0; page < fields.size(); ++page) {
        for (std::size_t row = 0; row < fields[page].size(); ++row) {
            const QString shown = list(page)->item(int(row), 1)->text();
            const test::ExpectedField& field = fields[page][row];
            QString expected = "0";
            if (const auto* name = std::get_if<const char*>(&field)) {
                const auto value = test::snmpValue(counters, *name);
                QVERIFY2(value, *name);
                expected = std::string(*name) == "TcpMaxConn" ? QString::number(static_cast<std::int64_t>(*value))
                                                              : QString::number(*value);
                // nstat lists the fields that count; the settings (timeouts, limits, TTL) it leaves out.
                if (const auto counted = nstat.find(*name); counted != nstat.end())
                    QCOMPARE(shown, QString::number(counted->second));
            } else if (const auto* count = std::get_if<NetworkCount>(&field)) {
                expected = QString::number(counts.at(*count));
            }
            QCOMPARE(shown, expected);
        }
    }
    QCOMPARE(list(0)->item(3, 1)->text(), QString("-1"));
}

void TestStatisticsWindow::pageButtonsShowOnePageAtATime_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("shownPage");
    QTest::addColumn<QString>("code");
    QTest::newRow("IP") << QStringList{"ipButton"} << 1 << "ip";
    QTest::newRow("UDP") << QStringList{"udpButton"} << 2 << "udp";
    QTest::newRow("ICMP(in)") << QStringList{"icmpInButton"} << 3 << "in";
    QTest::newRow("ICMP(out)") << QStringList{"icmpOutButton"} << 4 << "out";
    QTest::newRow("ICMP(out), then TCP") << QStringList{"icmpOutButton", "tcpButton"} << 0 << "tcp";
    QTest::newRow("UDP twice") << QStringList{"udpButton", "udpButton"} << 2 << "udp";
}

void TestStatisticsWindow::pageButtonsShowOnePageAtATime()
{
    QFETCH(QStringList, buttons);
    QFETCH(int, shownPage);
    QFETCH(QString, code);
    for (const QString& button : buttons)
        click(button.toLatin1().constData());
    QCOMPARE(QString(m_window->currentPage()), code);
    for (std::size_t page = 0; page < stats::statsPages().size(); ++page)
        QCOMPARE(list(page)->isVisible(), int(page) == shownPage);
}

void TestStatisticsWindow::onlyChangedCellsAreRewrittenAndHiddenPagesStayCurrent()
{
    QVERIFY(test::runProgram("ip", {"link", "set", "lo", "up"}));
    waitUntilCurrent();
    // A marker in every value cell: a refresh that writes a cell replaces it.
    const std::size_t pages = stats::statsPages().size();
    for (std::size_t page = 0; page < pages; ++page) {
        for (int row = 0; row < list(page)->rowCount(); ++row)
            list(page)->item(row, 1)->setText(Marker);
    }
    std::vector<std::unique_ptr<QSignalSpy>> writes;
    for (std::size_t page = 0; page < pages; ++page)
        writes.push_back(std::make_unique<QSignalSpy>(list(page)->model(), &QAbstractItemModel::dataChanged));

    // Quiet: four rounds and more write nothing.
    const platform::SnmpCounters before = kernelCounters();
    QTest::qWait(5 * stats::StatisticsWindow::RefreshInterval);
    for (std::size_t page = 0; page < pages; ++page)
        QCOMPARE(writes[page]->count(), 0);

    // Moving, for about a second, while the TCP page is shown and the others are hidden.
    for (int burst = 0; burst < 10; ++burst) {
        sendToClosedPort(3);
        QTest::qWait(100);
    }
    waitUntilCurrent();
    const platform::SnmpCounters after = kernelCounters();

    // Every cell whose counter moved shows the kernel's value now; every other keeps the marker.
    const auto& fields = test::expectedFields();
    int moved = 0;
    for (std::size_t page = 0; page < pages; ++page) {
        int movedHere = 0;
        for (std::size_t row = 0; row < fields[page].size(); ++row) {
            const QString shown = list(page)->item(int(row), 1)->text();
            const auto* name = std::get_if<const char*>(&fields[page][row]);
            const auto now = name ? test::snmpValue(after, *name) : std::nullopt;
            if (name && now != test::snmpValue(before, *name)) {
                QCOMPARE(shown, QString::number(*now));
                ++movedHere;
            } else {
                QCOMPARE(shown, QString(Marker));
            }
        }
        // At most one write per moving cell and round, and none on a page whose counters stood still.
        QVERIFY2(writes[page]->count() >= movedHere, stats::statsPages()[page].code);
        QVERIFY2(writes[page]->count() <= movedHere * 8, stats::statsPages()[page].code);
        moved += movedHere;
    }
    QCOMPARE(writes[0]->count(), 0);
    // Datagrams in and out, port unreachables in and out, on IP, UDP and both ICMP pages.
    QVERIFY(moved >= 8);

    // The hidden UDP page was current all along.
    click("udpButton");
    QCOMPARE(list(2)->item(1, 1)->text(), QString::number(*after.counter("Udp", "NoPorts")));
    QVERIFY(list(2)->isVisible());
}

void TestStatisticsWindow::onlyCellsWhoseTextChangedArePainted()
{
    QVERIFY(test::runProgram("ip", {"link", "set", "lo", "up"}));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    waitUntilCurrent();
    QTableWidget* tcp = list(0);
    QSet<int> changedRows;
    connect(tcp->model(), &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to) {
                for (int row = from.row(); row <= to.row(); ++row)
                    changedRows << row;
            });
    const PaintedArea area(tcp->viewport());

    // Connections come and go while the TCP page is shown, for about a second; then one round paints what is left.
    for (int connection = 0; connection < 4; ++connection) {
        exchangeOverTcp();
        QTest::qWait(stats::StatisticsWindow::RefreshInterval);
    }
    const QString received = QString::number(*kernelCounters().counter("Tcp", "InSegs"));
    QTRY_COMPARE_WITH_TIMEOUT(tcp->item(9, 1)->text(), received, 10000);
    QTest::qWait(stats::StatisticsWindow::RefreshInterval);

    // Opens, segments in and out: those values were painted where they show, and nothing else of the list.
    for (const int row : {4, 5, 9, 10})
        QVERIFY2(changedRows.contains(row), qPrintable(tcp->item(row, 0)->text()));
    const QRect shown = tcp->viewport()->rect();
    for (int row = 0; row < tcp->rowCount(); ++row) {
        const QRect name = tcp->visualItemRect(tcp->item(row, 0));
        const QRect value = tcp->visualItemRect(tcp->item(row, 1)) & shown;
        QVERIFY2(!area.painted.intersects(name), qPrintable(tcp->item(row, 0)->text()));
        if (changedRows.contains(row))
            QVERIFY2((QRegion(value) - area.painted).isEmpty(), qPrintable(tcp->item(row, 0)->text()));
        else
            QVERIFY2(!area.painted.intersects(value), qPrintable(tcp->item(row, 0)->text()));
    }
}

void TestStatisticsWindow::reopeningStartsOnTheTcpPage()
{
    click("icmpOutButton");
    QCOMPARE(m_window->currentPage(), "out");
    m_window->close();
    QTRY_VERIFY(!m_window);
    m_window = open();
    QCOMPARE(m_window->currentPage(), "tcp");
    QVERIFY(list(0)->isVisible());
    QVERIFY(!list(4)->isVisible());
}

void TestStatisticsWindow::closingEndsTheWindowAndItsRefresh()
{
    auto* timer = m_window->findChild<QTimer*>("refreshTimer");
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), stats::StatisticsWindow::RefreshInterval);
    QVERIFY(m_window->close());
    QTRY_VERIFY(!m_window); // deleted with its timer and its reader
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(m_owner->isVisible());
}

void TestStatisticsWindow::backgroundIsTheMainWindowsPictureUnsqueezed()
{
    // Left of the list only the picture shows: its band from the left edge, as in the main window.
    const QImage picture = widgets::programPicture("background.svg").pixmap(QSize(657, 458)).toImage();
    const QImage shot = m_window->grab().toImage();
    for (const QPoint at : {QPoint(5, 100), QPoint(60, 200), QPoint(150, 300)}) {
        QVERIFY(picture.pixelColor(at) != QColor(Qt::white));
        QCOMPARE(shot.pixelColor(at), picture.pixelColor(at));
    }
}

void TestStatisticsWindow::screenshotOfEachPage()
{
    // Saved beside the test program for people to look at.
    const auto pages = stats::statsPages();
    for (const stats::StatsPage& page : pages) {
        click(page.button);
        const QImage shot = m_window->grab().toImage();
        QCOMPARE(shot.size(), m_window->size() * m_window->devicePixelRatio());
        QVERIFY(shot.save(QCoreApplication::applicationDirPath() + QString("/statistics-%1.png").arg(page.code)));
    }
}

int main(int argc, char* argv[])
{
    // Before anything opens a socket or a file: the whole test runs in a quiet network of its own.
    QString why;
    if (!test::enterQuietNetwork(why)) {
        qCritical("%s", qPrintable(why));
        return 1;
    }
    QApplication app(argc, argv);
    TestStatisticsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_statistics_window.moc"
