#pragma once
// What the music item tests share: pictures told apart by their colour, a
// task that holds the application task queue, waiting for events, and a
// fixture with a temporary home and the scripted presenter.
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "QVOBLTask.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <utility>

namespace musicitemstest {

// Each picture the items show is painted in its own colour.
inline const std::array<std::pair<const char*, QRgb>, 11> kPictures{{
    {"phone-white", qRgb(250, 250, 250)},
    {"addPhone-selected", qRgb(200, 0, 0)},
    {"removePhone-selected", qRgb(0, 200, 0)},
    {"addPhone-mouseover", qRgb(0, 0, 200)},
    {"removePhone-mouseover", qRgb(200, 200, 0)},
    {"addPhone_inDetail", qRgb(0, 200, 200)},
    {"removePhone_inDetail", qRgb(200, 0, 200)},
    {"icon_playing_selected", qRgb(100, 50, 0)},
    {"icon_star_check", qRgb(255, 160, 0)},
    {"icon_star_uncheck", qRgb(90, 90, 90)},
    {"icon_music_thumbnail", qRgb(20, 40, 60)},
}};

inline QImage paintedPicture(const QString& name)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    for (const auto& [pictureName, colour] : kPictures) {
        if (name == QLatin1String(pictureName))
            image.fill(colour);
    }
    return image;
}

// The name of a painted picture; empty for none.
inline QString pictureName(const QImage& image)
{
    if (image.isNull())
        return {};
    const QRgb colour = image.pixel(image.width() / 2, image.height() / 2) | 0xff000000u;
    for (const auto& [pictureName, painted] : kPictures) {
        if (colour == painted)
            return QString::fromLatin1(pictureName);
    }
    return QStringLiteral("?");
}

inline QString pictureName(const QLabel* label)
{
    return label->pixmap().isNull() ? QString() : pictureName(label->pixmap().toImage());
}

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

inline bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A queued task that holds the application task queue until let go.
class HeldTask : public QVOBLTask
{
public:
    explicit HeldTask(qint32 type) : QVOBLTask(type) {}
    void main() override
    {
        started.set_value();
        release.get_future().wait();
    }
    std::promise<void> started;
    std::promise<void> release;
};

// Holds the queue with a task of that type while it lives; the box the
// busy rule shows is answered.
class QueueHolder
{
public:
    QueueHolder(qint32 type, OBLScriptedPresenter& presenter)
        : m_task(std::make_shared<HeldTask>(type))
    {
        auto started = m_task->started.get_future();
        OBLTaskQueue::sharedOBLTaskQueue()->addOperation(m_task);
        started.wait();
        presenter.answer(MessageBody::sharedMessageBody()->loadingMessageBodyFromTask(), 1);
    }
    ~QueueHolder()
    {
        m_task->release.set_value();
        EXPECT_TRUE(until([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }));
    }

private:
    std::shared_ptr<HeldTask> m_task;
};

class MusicItemsTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        setImageNamedSource(paintedPicture);
    }
    void TearDown() override
    {
        setImageNamedSource({});
        OBLHomeTest::TearDown();
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
};

} // namespace musicitemstest
