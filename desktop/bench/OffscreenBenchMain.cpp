// The entry of the benchmarks whose pages need widgets: an application
// without a screen (or on the X server of the run, for those that draw with
// OpenGL), and the shared objects gone before it.
#include "BenchKept.h"
#include "BenchMain.h"
#include "OBLSingleton.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::function<void()>>& beforeQuit()
{
    static std::vector<std::function<void()>> destroys;
    return destroys;
}

} // namespace

void bench::destroyBeforeQuit(std::function<void()> destroy)
{
    beforeQuit().push_back(std::move(destroy));
}

int main(int argc, char** argv)
{
#ifndef ORBILO_BENCH_ON_SCREEN
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    // What the benchmarks kept goes while the application and the shared
    // objects it uses are still there.
    while (!beforeQuit().empty()) {
        const auto destroy = std::move(beforeQuit().back());
        beforeQuit().pop_back();
        destroy();
    }
    OBLSingletons::destroyAll();
    return status;
}
