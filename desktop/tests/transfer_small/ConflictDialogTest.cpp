// The conflict dialog offscreen: its layout fitted to the message, its three
// answers, the conflict box answered by window key, and Keep both over
// another open dialog.
#include "HubrixAppDelegate.h"
#include "HubrixConstants.h"
#include "OBLDialogPresenter.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "QVBaseWindowController.h"
#include "QVConflictViewController.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace {

std::shared_ptr<QVConflictViewController> loadedDialog(const QString& message)
{
    auto dialog = OBLViewController::make<QVConflictViewController>(QStringLiteral("Copy items"), message);
    dialog->view();
    return dialog;
}

qreal laidOutHeight(const QVConflictViewController& dialog)
{
    const QFont font = dialog.infoField()->font();
    return std::ceil(HubrixConstants::heightOfString(dialog.infoField()->text(), &font, dialog.infoField()->width()));
}

TEST(transferSmallConflictDialog, viewGrowsByTheMessageAndKeepsItsMargins)
{
    const QString shortMessage = QStringLiteral("An item named \"x.jpg\" already exists here.");
    const QString longMessage = QString(shortMessage + u' ').repeated(12);
    const auto small = loadedDialog(shortMessage);
    const auto large = loadedDialog(longMessage);
    ASSERT_GT(laidOutHeight(*large), laidOutHeight(*small));

    EXPECT_EQ(large->view()->height() - small->view()->height(), laidOutHeight(*large) - laidOutHeight(*small));
    for (const auto& dialog : {small, large}) {
        SCOPED_TRACE(dialog->message().size());
        const int height = dialog->view()->height();
        for (QPushButton* button : {dialog->stopButn(), dialog->bothButn(), dialog->replaceButn()})
            EXPECT_EQ(height - button->geometry().bottom() - 1, 13) << button->objectName().toStdString();
        const QRect info = dialog->infoField()->geometry();
        EXPECT_EQ(info.height(), laidOutHeight(*dialog));
        EXPECT_EQ(dialog->stopButn()->y() - (info.y() + info.height()), 41);
        EXPECT_EQ(info.y() - (dialog->titleField()->y() + dialog->titleField()->height()), 4);
        EXPECT_EQ(dialog->infoField()->text(), dialog->message());
        EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("Copy items"));
        EXPECT_EQ(dialog->infoField()->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    EXPECT_EQ(small->stopButn()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(small->bothButn()->text(), QStringLiteral("Keep both"));
    EXPECT_EQ(small->replaceButn()->text(), QStringLiteral("Replace"));
}

TEST(transferSmallConflictDialog, eachButtonGivesItsAnswer)
{
    struct Case
    {
        const char* button;
        int result;
    };
    for (const Case& c : {Case{"stopButn", 2}, Case{"bothButn", 256}, Case{"replaceButn", 512}}) {
        SCOPED_TRACE(c.button);
        const auto dialog = loadedDialog(QStringLiteral("clash"));
        EXPECT_EQ(dialog->messageResult(), -1); // no button yet
        QTest::mouseClick(dialog->view()->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        EXPECT_EQ(dialog->messageResult(), c.result);
    }
}

TEST(transferSmallConflictDialog, conflictBoxAnswersByItsWindowKey)
{
    const auto presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
    ASSERT_TRUE(presenter);
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    for (const int answer : {2, 256, 512}) {
        SCOPED_TRACE(answer);
        const QString key = QStringLiteral("Clash %1").arg(answer);
        presenter->answer(key, answer);
        std::atomic<int> result{-1};
        // Asked from a task's thread, as the drags ask.
        std::thread task([&] { result = boxes->messageBox(QStringLiteral("Copy items"), key, key); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.load() != -1; }, 20000));
        task.join();
        EXPECT_EQ(result.load(), answer);
        EXPECT_TRUE(boxes->getObjectFromMessageUUID(key).isEmpty());
        ASSERT_FALSE(presenter->requests().empty());
        EXPECT_EQ(presenter->requests().back().kind, OBLScriptedPresenter::Request::Kind::ModalWindow);
        EXPECT_EQ(presenter->requests().back().key, key);
    }
}

// Real dialogs (offscreen); the test acts from a timer that fires inside
// whichever dialog loop runs, one stage after another.
class ConflictStages
{
public:
    struct Stage
    {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit ConflictStages(std::vector<Stage> stages) : m_stages(std::move(stages))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (finished() || !m_stages[m_next].ready())
                return;
            const auto act = m_stages[m_next++].act;
            act();
        });
        m_timer.start(5);
    }
    bool finished() const { return m_next >= m_stages.size(); }
    const char* waitingFor() const { return finished() ? "nothing" : m_stages[m_next].name; }

private:
    std::vector<Stage> m_stages;
    std::size_t m_next = 0;
    QTimer m_timer;
};

QDialog* visibleDialog(const QString& key)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->objectName() == key && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST(transferSmallConflictDialog, keepBothOverAnotherDialogClosesOnlyItsOwnWindow)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLManualClock>());
    OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
    HubrixAppDelegate delegate;
    delegate.setOpenWindows();
    const auto other = OBLViewController::make<QVWindowViewController>();
    other->setUuid(QStringLiteral("OTHER"));
    const QString key = QStringLiteral("An item named \"x.jpg\" already exists.");
    std::vector<std::thread> threads;
    std::atomic<bool> otherResumed{false};
    std::atomic<int> answer{-1};
    const auto registered = [&] {
        QStringList uuids;
        for (const auto& window : delegate.openWindows())
            uuids.append(window->uuid());
        return uuids;
    };

    ConflictStages stages({
        {"start", [] { return true; },
         [&] {
             threads.emplace_back([&] {
                 delegate.runModalWindowWithViewCtrl(other, QString(), false);
                 otherResumed = true;
             });
         }},
        {"other shown", [&] { return visibleDialog(QStringLiteral("OTHER")) != nullptr; },
         [&] {
             threads.emplace_back([&] {
                 answer = QVMessageBox::sharedQVMessageBox()->messageBox(QStringLiteral("Copy item"), key, key);
             });
         }},
        {"conflict shown", [&] { return visibleDialog(key) != nullptr; },
         [&] {
             EXPECT_EQ(registered().size(), 2);
             EXPECT_TRUE(delegate.hasMoreWindow());
             QTest::mouseClick(visibleDialog(key)->findChild<QPushButton*>(QStringLiteral("bothButn")),
                               Qt::LeftButton);
         }},
        {"conflict answered", [&] { return answer.load() != -1; },
         [&] {
             EXPECT_EQ(answer.load(), 256);
             EXPECT_FALSE(visibleDialog(key));
             EXPECT_EQ(registered(), QStringList{QStringLiteral("OTHER")});
             EXPECT_TRUE(visibleDialog(QStringLiteral("OTHER")));
             EXPECT_FALSE(otherResumed.load());
             other->endDialog(1);
         }},
        {"other ended", [&] { return otherResumed.load(); }, [&] { EXPECT_TRUE(registered().isEmpty()); }},
    });
    const bool finished = QTest::qWaitFor([&] { return stages.finished(); }, 20000);
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(finished) << stages.waitingFor();
}

} // namespace
