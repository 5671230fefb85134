// The older window's progress strip: task titles as tasks start and end in
// any order, the bar's fraction, its place over the toolbar and its Stop.
#include "ClassicEventsTestSupport.h"

#include "HubrixNotifications.h"
#include "PCMediaToolbarViewController.h"
#include "PCProgressBarWindowController.h"
#include "PCProgressIndicator.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <future>

using namespace classicevents;

namespace {

OBLNotification started(const QString& title, const QString& operation, const QVariant& delegate = {})
{
    QVariantMap object{{QStringLiteral("title"), title}, {QStringLiteral("operation"), operation}};
    if (delegate.isValid())
        object.insert(QStringLiteral("delegate"), delegate);
    return OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_STARTED), object);
}

OBLNotification finished(const QString& operation)
{
    return OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED), QVariant(operation));
}

OBLNotification progress(qint64 current, qint64 total)
{
    return OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_UPDATE),
                                 QVariantMap{{QStringLiteral("CurrentIndex"), current},
                                             {QStringLiteral("TotalCount"), total}});
}

QString remaining(const QString& title, qsizetype waiting)
{
    QString more = text(waiting >= 2 ? "Remain_Tasks" : "Remain_Task");
    more.replace(QLatin1String("%@"), QString::number(waiting)).replace(QLatin1String("%d"), QString::number(waiting));
    return title + QLatin1Char(' ') + more;
}

class RecordingStop : public PCProgressWindowControllerDeleagte
{
public:
    void stopProgress(PCProgressBarWindowController*) override
    {
        offMainThread.set_value(QThread::currentThread() != qApp->thread());
    }
    std::promise<bool> offMainThread;
};

} // namespace

TEST_F(ClassicEventsTest, threeTasksShowTheFirstTitleWithWhatWaitsAndEndInAnyOrder)
{
    const auto title = [&] { return window->progressBarWindow()->titleField()->text(); };
    window->progressBarStarted(started(QStringLiteral("Sending"), QStringLiteral("send")));
    ASSERT_TRUE(window->progressBarWindow());
    EXPECT_EQ(title(), QStringLiteral("Sending"));
    window->progressBarStarted(started(QStringLiteral("Removing"), QStringLiteral("remove")));
    EXPECT_EQ(title(), remaining(QStringLiteral("Sending"), 1));
    window->progressBarStarted(started(QStringLiteral("Backing up"), QStringLiteral("backup")));
    EXPECT_EQ(title(), remaining(QStringLiteral("Sending"), 2));
    const auto bar = window->progressBarWindow();

    // The removal ends first: titles still go from the front.
    window->progressBarFinished(finished(QStringLiteral("remove")));
    EXPECT_EQ(window->taskArr(), QVariantList({QStringLiteral("send"), QStringLiteral("backup")}));
    EXPECT_EQ(window->progressTitle(), QStringLiteral("Removing"));
    EXPECT_EQ(title(), remaining(QStringLiteral("Removing"), 1));
    window->progressBarFinished(finished(QStringLiteral("send")));
    EXPECT_EQ(title(), QStringLiteral("Backing up"));
    EXPECT_EQ(window->progressBarWindow(), bar);
    window->progressBarFinished(finished(QStringLiteral("backup")));
    EXPECT_FALSE(window->progressBarWindow());
    EXPECT_TRUE(window->taskArr().isEmpty());
    EXPECT_TRUE(window->taskTitleArr().isEmpty());

    // Cancelling all tasks takes the strip away at once.
    window->progressBarStarted(started(QStringLiteral("Sending"), QStringLiteral("send")));
    window->progressBarStarted(started(QStringLiteral("Removing"), QStringLiteral("remove")));
    window->progressBarFinished_cancelMulTasks(
        OBLNotification(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED_INCANCELMULTASK)));
    EXPECT_FALSE(window->progressBarWindow());
    EXPECT_TRUE(window->taskArr().isEmpty());
}

TEST_F(ClassicEventsTest, theBarsFractionIsClampedAndEmptyWithoutATotal)
{
    window->progressBarStarted(started(QStringLiteral("Sending"), QStringLiteral("send")));
    struct Case
    {
        qint64 current;
        qint64 total;
        double fraction;
    };
    for (const Case& c : {Case{2, 4, 0.5}, Case{5, 4, 1.0}, Case{-1, 4, 0.0}, Case{3, 0, 0.0}, Case{3, -2, 0.0}}) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.current).arg(c.total).toStdString());
        window->progressBarUpdate(progress(c.current, c.total));
        EXPECT_DOUBLE_EQ(window->progressBarWindow()->connectingIndicator()->doubleValue(), c.fraction);
    }
}

TEST_F(AwakeClassicTest, theStripStays35PointsHighAboveTheToolbarAfterAResize)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->progressBarStarted(started(QStringLiteral("Sending"), QStringLiteral("send")));
    const auto toolbarHeight = [&] { return window->toolbarViewController()->view()->height(); };
    ASSERT_GT(toolbarHeight(), 0);
    for (const QSize size : {QSize(1100, 720), QSize(900, 640)}) {
        window->resize(size);
        EXPECT_TRUE(until([&] { return window->frameGeometry().size() == size || window->size() == size; }));
        QWidget* strip = window->progressBarWindow()->window();
        EXPECT_TRUE(until([&] { return strip->geometry().width() == window->frameGeometry().width(); }));
        const QRect frame = window->frameGeometry();
        EXPECT_EQ(strip->geometry().height(), 35);
        EXPECT_EQ(strip->geometry().x(), frame.x());
        EXPECT_EQ(strip->geometry().bottom(), frame.bottom() - toolbarHeight());
    }
}

TEST_F(ClassicEventsTest, theStripsStopReachesTheTaskOffTheMainThread)
{
    auto stop = std::make_shared<RecordingStop>();
    auto offMain = stop->offMainThread.get_future();
    window->progressBarStarted(started(QStringLiteral("Sending"), QStringLiteral("send"),
                                       QVariant::fromValue(std::shared_ptr<PCProgressWindowControllerDeleagte>(stop))));
    window->progressBarWindow()->stopButton()->click();
    EXPECT_TRUE(offMain.get());
}
