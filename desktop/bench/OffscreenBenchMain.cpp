// The entry of the benchmarks whose pages need widgets: an application
// without a screen (or on the X server of the run, for those that draw with
// OpenGL), and the shared objects gone before it.
#include "OBLSingleton.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
#ifndef ORBILO_BENCH_ON_SCREEN
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OBLSingletons::destroyAll();
    return 0;
}
