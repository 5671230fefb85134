// The photo viewer on a 24-megapixel JPEG, under an X server with Mesa's
// software renderer: decoded into the viewer's image, set on the view,
// fitted and drawn to its first full-quality frame, beside decoding the
// same file with QImageReader and drawing it scaled with QPainter into an
// image of the view's size, in the same run. Run through
// desktop/tests/run/on-xvfb.sh.
// Counters: viewer_ms and bare_ms (medians of the runs), ratio (goal: at
// most 5), and the peak resident memory each side adds, over the pixel
// bytes of the photo: viewer_peak_x (goal: at most 2.5) and bare_peak_x.
#include "BenchPhoto.h"
#include "PPImageIOImage.h"
#include "PPImageView.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;
const QSize kPhoto(6000, 4000);
const QSize kView(1000, 700);

using Clock = std::chrono::steady_clock;

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return 0;
}

// The resident high-water mark starts again from the current size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Measured
{
    double ms = 0;
    double peakBytes = 0;
};

template<class Work>
Measured measure(Work&& work)
{
    resetPeak();
    const long before = statusKilobytes("VmRSS");
    const auto start = Clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return {ms, double(statusKilobytes("VmHWM") - before) * 1024.0};
}

void BM_PhotoViewerFirstFrame(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = benchphoto::makePhoto(folder, kPhoto);
    PPImageView view;
    view.resize(kView);
    view.setBackgroundColor(Qt::white);
    view.show();
    // The first frame makes the context; the photo's is measured after it.
    view.copyGLtoQuartz();
    if (!view.gl()) {
        state.SkipWithError("no OpenGL 2.1 context here");
        return;
    }

    std::vector<double> viewerRuns;
    std::vector<double> bareRuns;
    double viewerPeak = 0;
    double barePeak = 0;
    bool drawn = true;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const Measured viewer = measure([&] {
                view.setImage(PPImageIOImage::initWithFile(path));
                view.zoomToFit();
                const QImage frame = view.copyGLtoQuartz();
                benchmark::DoNotOptimize(frame.constBits());
                // The photo, not the empty background, is what was timed.
                drawn = drawn && frame.pixelColor(kView.width() / 2, kView.height() / 2) != QColor(Qt::white);
            });
            view.setImage(nullptr);
            view.copyGLtoQuartz();
            const Measured bare = measure([&] {
                QImageReader reader(path);
                reader.setAutoTransform(false);
                const QImage photo = reader.read();
                QImage target(kView, QImage::Format_RGB32);
                target.fill(Qt::white);
                QPainter painter(&target);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                const QSizeF fitted = QSizeF(photo.size()).scaled(QSizeF(kView), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(QPointF((kView.width() - fitted.width()) / 2,
                                                 (kView.height() - fitted.height()) / 2),
                                         fitted),
                                  photo);
                painter.end();
                benchmark::DoNotOptimize(target.constBits());
            });
            viewerRuns.push_back(viewer.ms);
            bareRuns.push_back(bare.ms);
            viewerPeak = std::max(viewerPeak, viewer.peakBytes);
            barePeak = std::max(barePeak, bare.peakBytes);
        }
    }
    if (!drawn) {
        state.SkipWithError("the view drew no photo");
        return;
    }
    const double pixelBytes = double(kPhoto.width()) * kPhoto.height() * 4;
    const double viewerMs = benchphoto::median(viewerRuns);
    const double bareMs = benchphoto::median(bareRuns);
    state.counters["viewer_ms"] = viewerMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? viewerMs / bareMs : 0;
    state.counters["viewer_peak_x"] = viewerPeak / pixelBytes;
    state.counters["bare_peak_x"] = barePeak / pixelBytes;
}

BENCHMARK(BM_PhotoViewerFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
