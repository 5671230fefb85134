#pragma once
// The end of every benchmark program: the selected benchmarks run, and the
// exit status says whether they measured. A case that could not measure
// (SkipWithError: no phone host, no OpenGL context, a side that failed) and
// a selection that matched nothing both end non-zero, so that a run that
// printed no figure is never taken for one that met its goal.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace orbilo_bench {

// After a case's timed loop: a side that skipped its work would look fast,
// so each case checks that both sides did the same work. A case that did
// not is reported as an error (the program then ends non-zero) saying what
// differed. Returns done.
inline bool workDone(benchmark::State& state, bool done, const std::string& what)
{
    if (!done)
        state.SkipWithError(("the run did not do its work: " + what).c_str());
    return done;
}

// The same work on both sides: ours and the baseline's count (files, rows,
// bytes, a digest) are equal, and not zero unless expected is zero too.
template <class T>
inline bool sameWork(benchmark::State& state, const char* what, const T& ours, const T& baseline, const T& expected)
{
    std::ostringstream text;
    text << what << ": " << ours << " against " << baseline << " in the baseline, " << expected << " expected";
    return workDone(state, ours == expected && baseline == expected, text.str());
}

// The console's report, remembering whether any run reported an error.
class CheckingReporter : public benchmark::ConsoleReporter
{
public:
    // Coloured on a terminal only, one line per case as the default report.
    CheckingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_failed = m_failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

// Runs what the command line selects (after benchmark::Initialize); 0 when
// at least one case ran and every case measured.
inline int runSelected()
{
    CheckingReporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    return ran > 0 && !reporter.failed() ? 0 : 1;
}

inline int runAll(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = runSelected();
    benchmark::Shutdown();
    return status;
}

} // namespace orbilo_bench

// In place of BENCHMARK_MAIN(), whose program ends 0 whatever happened.
#define ORBILO_BENCHMARK_MAIN()                                                                              \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        return orbilo_bench::runAll(argc, argv);                                                             \
    }                                                                                                        \
    int main(int, char**)
