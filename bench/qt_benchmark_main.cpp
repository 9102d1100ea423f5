#include "platform/session/pixels_over_connection.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The benchmarks' entry: an application for widgets, offscreen unless another platform is asked for, that
// paints as the program does.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    zl::platform::PixelsOverConnection pixelsOverConnection;
    QApplication app(argc, argv);
    pixelsOverConnection.connected();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
