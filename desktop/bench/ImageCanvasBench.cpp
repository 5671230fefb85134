// The editor's canvas while the user drags the crop of a 24 MP photo shown
// fitted: one drag event and the whole canvas painted after it, beside one
// drawImage of a canvas-sized pixmap into the same target, in the same run.
// Counters: drag_us and bare_us (the median of 15 runs of 40 events each,
// per event) and ratio (goal: at most 2).
#include "BenchPhoto.h"
#include "DCEditableImage.h"
#include "DCImageCropTool.h"
#include "DCImageEditViewController.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kRuns = 15;
constexpr int kEvents = 40;
const QSize kPhoto(6000, 4000);
const QSize kCanvas(1000, 700);

using Clock = std::chrono::steady_clock;

void sendMouse(QWidget* canvas, QEvent::Type type, const QPoint& at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

void BM_CropDragPaint(benchmark::State& state)
{
    QTemporaryDir folder;
    const auto image = DCEditableImage::initWithURL(QUrl::fromLocalFile(benchphoto::makePhoto(folder, kPhoto)));
    if (!image) {
        state.SkipWithError("the photo does not load");
        return;
    }
    const auto editor = OBLViewController::make<DCImageEditViewController>();
    DCImageEditView* canvas = editor->canvas();
    canvas->resize(kCanvas);
    canvas->show();
    editor->resetCurrentImage(image);
    const auto crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(image);
    editor->addEditTool(crop);
    editor->fitin();
    editor->activeEditToolByClass<DCImageCropTool>();

    QImage target(kCanvas, QImage::Format_RGB32);
    canvas->render(&target);
    QPixmap canvasSized = QPixmap::fromImage(target);
    // The free crop covers the visible image; its top-right corner is
    // dragged back and forth over the photo.
    const QRectF cropRect = crop->cropRect();
    const QPoint corner(int(cropRect.right()), int(kCanvas.height() - cropRect.bottom()));

    std::vector<double> dragRuns;
    std::vector<double> bareRuns;
    for (auto _ : state) {
        dragRuns.clear();
        bareRuns.clear();
        for (int run = 0; run < kRuns; ++run) {
            sendMouse(canvas, QEvent::MouseButtonPress, corner);
            const auto start = Clock::now();
            for (int event = 0; event < kEvents; ++event) {
                const int step = (event % 20) * 10;
                sendMouse(canvas, QEvent::MouseMove, corner + QPoint(-step - 10, step + 10));
                canvas->render(&target);
            }
            const auto dragged = Clock::now();
            sendMouse(canvas, QEvent::MouseButtonRelease, corner);
            for (int event = 0; event < kEvents; ++event) {
                QPainter painter(&target);
                painter.drawPixmap(0, 0, canvasSized);
            }
            const auto bare = Clock::now();
            dragRuns.push_back(std::chrono::duration<double, std::micro>(dragged - start).count() / kEvents);
            bareRuns.push_back(std::chrono::duration<double, std::micro>(bare - dragged).count() / kEvents);
            benchmark::DoNotOptimize(target.constBits());
        }
    }
    const double drag = benchphoto::median(dragRuns);
    const double bare = benchphoto::median(bareRuns);
    state.counters["drag_us"] = drag;
    state.counters["bare_us"] = bare;
    state.counters["ratio"] = bare > 0 ? drag / bare : 0;
}

BENCHMARK(BM_CropDragPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
