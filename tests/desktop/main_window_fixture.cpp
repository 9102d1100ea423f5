/*
 * Helpers for the desktop tests. The fixture builds and loads the program's main window as the
 * program starts it. The free functions hide that window in each of the tested ways, run the event
 * loop until an action ends it, drive the window manager through xdotool and read the screen back.
 */
#include "main_window_fixture.h"

#include "platform/network/kernel_protocol_statistics.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace zl::test {

MainWindowFixture::MainWindowFixture(const QString& argumentText, const QString& languageFolder)
    : language(registryAccess, languageFolder), window(registryAccess, language, messages, trayIcon, *optimizer,
                                                       traffic.monitor, {argumentText, "/tmp", "Test OS", 268435456})
{
    window.setStatisticsSource([] { return std::make_unique<platform::KernelProtocolStatistics>(); });
    window.load();
}

void addWaysOfHiding()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("/HIDE") << "/HIDE";
    QTest::newRow("hide button") << "hideButton";
    QTest::newRow("minimize") << "minimize";
}

std::unique_ptr<MainWindowFixture> startHidden(const QString& how)
{
    // Only the "/HIDE" way passes an argument text; the other ways start the window shown and hide
    // it afterwards.
    auto program = std::make_unique<MainWindowFixture>(how == "/HIDE" ? how : QString());
    shell::MainWindow& window = program->window;
    if (how == "/HIDE")
        return program;
    // The hide button and minimizing need the window to be shown and active first; a null result
    // tells the test that it was not.
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    if (how == "hideButton")
        window.findChild<QToolButton*>("hideButton")->click();
    else if (!xdotool({"windowminimize", QString::number(window.winId())}))
        return nullptr;
    return program;
}

bool endsTheProgram(const std::function<void()>& action)
{
    // Queued on a zero timer, so the action runs inside exec(), once the loop is running.
    QTimer::singleShot(0, qApp, action);
    QTimer late;
    late.setSingleShot(true);
    // After ten seconds the loop is ended with code 1, so an action that never ends the program
    // gives false instead of blocking the test.
    QObject::connect(&late, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    late.start(10000);
    return QCoreApplication::exec() == 0;
}

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    // A timeout, a crash or a non-zero exit code each count as failure.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QImage onScreen(const QWidget& widget)
{
    // Window 0 makes this a grab of the screen's contents within the widget's global rectangle, so
    // anything covering the widget is captured too.
    const QRect place(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
        .toImage();
}

bool mostlyPainted(const QImage& image)
{
    qsizetype painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += (image.pixel(x, y) & 0xffffff) != 0;
    }
    // A null image gives false; a 10 x 10 image needs at least 50 pixels that are not black.
    return !image.isNull() && painted * 2 >= qsizetype(image.width()) * image.height();
}

} // namespace zl::test
