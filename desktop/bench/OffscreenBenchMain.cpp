// The entry of the benchmarks whose pages need widgets: an application
// without a screen, and the shared objects gone before it.
#include "OBLSingleton.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OBLSingletons::destroyAll();
    return 0;
}
