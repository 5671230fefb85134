// The end of a send as the window sees it: the engine spends no fixed pause
// waiting for the window to draw, and the bar still paints its end before it
// goes.
#include "EngineTestSupport.h"
#include "IndicatorPaintLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

namespace enginetest {
namespace {

class IndicatorOpPaceTest : public EngineTest
{
};

TEST_F(IndicatorOpPaceTest, fiftySmallFilesSpendNoFixedPauseAndTheBarPaintsTheirEndBeforeItGoes)
{
    constexpr int kFiles = 50;
    QTemporaryDir library;
    ASSERT_TRUE(library.isValid());
    QList<PCDeviceMediaPtr> records;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = library.path() + QStringLiteral("/small %1.mp3").arg(i);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(512, char('a' + i % 26)));
        auto record = std::make_shared<PCDeviceMedia>();
        record->setMediaID(QStringLiteral("small-%1").arg(i));
        record->setType(1);
        record->setHostMediaPath(path);
        record->setDeviceMediaPath(QStringLiteral("@"));
        records.append(record);
    }
    QWidget* stripView = QVProcBarViewController::sharedQVProcBarViewController()->view();
    stripView->resize(400, 60);
    stripView->show();
    // Painted only once the window is on screen.
    ASSERT_TRUE(pumpUntil([&] { return stripView->windowHandle() && stripView->windowHandle()->isExposed(); }));
    IndicatorPaintLog paints;
    const QDir music(phoneFolder + QStringLiteral("/mobile/music"));
    const qsizetype filesBefore = music.entryList(QDir::Files).size();

    // On the instant clock a sleep costs nothing but still moves the clock:
    // the time it shows at the end is what the task slept.
    const auto clock = OBLClock::current();
    const OBLClock::TimePoint start = clock->now();
    const int finishesBefore = runner->finishes();
    handOver(PCDeviceTaskTypeSendMedia, mediaTask(records, {}));
    ASSERT_TRUE(waitForFinishes(finishesBefore + 1));
    ASSERT_TRUE(pumpUntil([&] { return !paints.lastPaintedWhenHidden().isEmpty(); }));
    const auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(clock->now() - start);

    EXPECT_LT(slept.count(), 200) << "the send slept " << slept.count() << " ms";
    EXPECT_EQ(music.entryList(QDir::Files).size() - filesBefore, kFiles);
    EXPECT_GT(paints.paints(), 0);
    EXPECT_EQ(paints.lastPaintedWhenHidden().last(), 1.0);
    stripView->hide();
}

} // namespace
} // namespace enginetest
