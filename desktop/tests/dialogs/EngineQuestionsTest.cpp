// What the engine asks the user through core (QVMessageBox, its Show...
// wrappers and QVDialogsDelegate): every form reaches the kit's windows under
// the key scripts answer it by, and with no kit registered every form
// answers -1, says so once, and leaves nothing ticked.
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "QVDialogsDelegate.h"
#include "QVMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

struct Question
{
    const char* name;
    QString key; // the window key the box is asked under
    std::function<int()> ask;
};

// One of each form the engine calls, each under a key of its own.
std::vector<Question> everyForm()
{
    const QString title = QStringLiteral("Title");
    const auto box = [] { return QVMessageBox::sharedQVMessageBox(); };
    const int okCancel = QVMessageBox::StyleOK | QVMessageBox::StyleCancel;
    return {
        {"ShowMessageBox", QStringLiteral("plain"),
         [=] { return ShowMessageBox(title, QVMessageBox::StyleOK, QStringLiteral("plain")); }},
        {"ShowMessageBox_2", QStringLiteral("second"),
         [=] { return ShowMessageBox_2(title, okCancel, 1, QStringLiteral("second")); }},
        {"ShowMessageBoxWithOKTitle", QStringLiteral("ok title"),
         [=] { return ShowMessageBoxWithOKTitle(title, okCancel, 1, QStringLiteral("ok title"), QStringLiteral("Go")); }},
        {"ShowMessageBoxWithToolTip", QStringLiteral("tool tip"),
         [=] {
             return ShowMessageBoxWithToolTip(title, okCancel, 1, QStringLiteral("tool tip"), QStringLiteral("Go"),
                                              QStringLiteral("tip"), true);
         }},
        {"ShowMessageBoxWithCheckBox", QStringLiteral("check"),
         [=] {
             return ShowMessageBoxWithCheckBox(title, QVMessageBox::StyleOK, 1, QStringLiteral("check"), true,
                                               QStringLiteral("Don't ask"));
         }},
        {"ShowFileConflictMessageBox", QStringLiteral("conflict file"),
         [=] {
             bool yesToAll = false;
             return ShowFileConflictMessageBox(title, QVMessageBox::StyleFileConflict, &yesToAll, false,
                                               QStringLiteral("Trip"), QStringLiteral("conflict file"));
         }},
        {"ShowConflictMessageBox", QStringLiteral("conflict form"),
         [=] { return ShowConflictMessageBox(title, QStringLiteral("conflict form")); }},
        {"messageBox under its own key", QStringLiteral("own key"),
         [=] { return box()->messageBox(title, QVMessageBox::StyleOK, QStringLiteral("text"), QStringLiteral("own key")); }},
        {"messageBoxIsSmaller", QStringLiteral("smaller"),
         [=] {
             return box()->messageBoxIsSmaller(title, okCancel, true, QStringLiteral("text"), QStringLiteral("smaller"));
         }},
        {"messageBoxIsSmaller closing", QStringLiteral("smaller closing"),
         [=] {
             return box()->messageBoxIsSmaller(title, okCancel, true, QStringLiteral("text"),
                                               QStringLiteral("smaller closing"), true, true);
         }},
        {"messageBoxAskingToDelete", QStringLiteral("delete"),
         [=] {
             return box()->messageBoxAskingToDelete(title, okCancel, QStringLiteral("text"), QStringLiteral("delete"),
                                                    false, true);
         }},
        {"messageBoxItemType", QStringLiteral("item type"),
         [=] {
             bool yesToAll = false;
             return box()->messageBoxItemType(title, QVMessageBox::StyleFileConflictNoCheck, QStringLiteral("text"),
                                              true, QStringLiteral("Trip"), &yesToAll, QStringLiteral("item type"));
         }},
    };
}

// Takes the kit away for the life of the object.
class WithoutKit
{
public:
    WithoutKit() : m_kit(QVDialogsDelegate::shared()) { QVDialogsDelegate::setShared(nullptr); }
    ~WithoutKit() { QVDialogsDelegate::setShared(m_kit); }
    WithoutKit(const WithoutKit&) = delete;
    WithoutKit& operator=(const WithoutKit&) = delete;

private:
    QVDialogsDelegate* m_kit;
};

} // namespace

class dialogsEngineQuestions : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
};

TEST_F(dialogsEngineQuestions, everyFormReachesTheKitUnderItsKey)
{
    ASSERT_NE(QVDialogsDelegate::shared(), nullptr);
    const std::vector<Question> questions = everyForm();
    int answer = 100;
    for (const Question& question : questions)
        presenter->answer(question.key, ++answer);
    answer = 100;
    for (const Question& question : questions) {
        SCOPED_TRACE(question.name);
        EXPECT_EQ(question.ask(), ++answer);
        ASSERT_FALSE(presenter->requests().empty());
        EXPECT_EQ(presenter->requests().back().key, question.key);
        // The box let go of its key once answered.
        EXPECT_TRUE(QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(question.key).isEmpty());
    }
    EXPECT_EQ(presenter->requests().size(), questions.size());
}

TEST_F(dialogsEngineQuestions, withoutAKitEveryFormAnswersClosedAndSaysSoOnce)
{
    // The only case of this program without the kit: the first question
    // nobody can put is the process's first, so its line is written here.
    std::mutex linesLock;
    QStringList lines;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const std::scoped_lock lock(linesLock);
        lines.append(QString::fromStdString(line));
    });
    {
        const WithoutKit noKit;
        for (const Question& question : everyForm()) {
            SCOPED_TRACE(question.name);
            EXPECT_EQ(question.ask(), -1);
        }
        const auto box = QVMessageBox::sharedQVMessageBox();
        EXPECT_EQ(box->QVNoModalMessageBox(QStringLiteral("T"), QVMessageBox::StyleOK, QStringLiteral("modeless"),
                                           nullptr, QStringLiteral("modeless")),
                  -1);
        // What a caller reads besides the answer says nothing was ticked.
        bool checked = true;
        EXPECT_EQ(box->messageBoxShowCheckBox(QStringLiteral("T"), QVMessageBox::StyleOK, QStringLiteral("M"), true,
                                              QStringLiteral("Don't ask"), QStringLiteral("M"), &checked),
                  -1);
        EXPECT_FALSE(checked);
        bool yesToAll = true;
        EXPECT_EQ(ShowFileConflictMessageBox(QStringLiteral("T"), QVMessageBox::StyleFileConflict, &yesToAll, false,
                                             QString(), QStringLiteral("M")),
                  -1);
        EXPECT_FALSE(yesToAll);
        // Remembering needs a tick: nothing is remembered.
        EXPECT_EQ(ShowMessageBoxRememberingCheckBox(QStringLiteral("T"), QVMessageBox::StyleOK, QStringLiteral("M"),
                                                    QStringLiteral("Don't ask"), QStringLiteral("engineQuestionsKey")),
                  -1);
        EXPECT_FALSE(OBLUserDefaults::contains(QStringLiteral("engineQuestionsKey")));
    }
    PCLogControl::setTestLineSink({});
    // Nothing reached a presenter, and the kit is back.
    EXPECT_TRUE(presenter->requests().empty());
    EXPECT_NE(QVDialogsDelegate::shared(), nullptr);
    const QStringList unanswered = lines.filter(QStringLiteral("no dialog kit to ask the user"));
    EXPECT_EQ(unanswered.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
}
