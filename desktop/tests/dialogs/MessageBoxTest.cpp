// Message boxes (offscreen): the buttons and titles of each style, the
// layout fitted to the message, the Return and Escape rules, and the
// file-conflict box's check state.
#include "DialogTestSupport.h"

#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "QVMessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace dialogtest;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString());
}

// The button's title, or "-" when it is hidden.
QString shown(const QWidget* widget)
{
    if (widget->isHidden())
        return QStringLiteral("-");
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QStringLiteral("?");
}

} // namespace

class dialogsMessageBox : public DialogTest
{
};

TEST_F(dialogsMessageBox, eachStyleShowsItsButtonsAndTitles)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<QVMessageViewController> box;
        QString ok, cancel, keep, check;
    };
    const QString dash = QStringLiteral("-");
    const auto plain = [](qint64 style) {
        return QVMessageViewController::initWithTitle(QStringLiteral("T"), style, QStringLiteral("M"));
    };
    const auto conflict = [](qint64 style, bool isFolder, const char* name) {
        return QVMessageViewController::initWithTitleItemType(QStringLiteral("T"), style, QStringLiteral("M"), isFolder,
                                                              QString::fromLatin1(name));
    };
    const Case cases[] = {
        {"3", plain(3), text("OK"), text("Cancel"), dash, dash},
        {"12", plain(12), text("Yes"), text("No"), dash, dash},
        {"5", plain(5), text("OK"), dash, dash, dash},
        {"0x13", plain(0x13), text("OK"), text("Cancel"), text("Keep_Files"), dash},
        {"0x80", plain(0x81), text("OK"), dash, dash, text("YESTOALL")},
        {"0x20 folder", conflict(0x20, true, "Trip"), text("Files_Conflict_Button_Replace"), text("IDS_ExistMediaSkip"),
         text("Merge"), text("YESTOALL")},
        {"0x20 file in a folder", conflict(0x20, false, "Trip"), text("Files_Conflict_Button_Replace"),
         text("IDS_ExistMediaSkip"), text("Files_Duplicae_Button_Both"),
         text("YES_FOLDERNAME").replace(QLatin1String("%@"), QLatin1String("Trip"))},
        {"0x20 file, no folder name", conflict(0x20, false, ""), text("Files_Conflict_Button_Replace"),
         text("IDS_ExistMediaSkip"), text("Files_Duplicae_Button_Both"), text("YESTOALL")},
        {"0x40 folder", conflict(0x40, true, "Trip"), text("Files_Conflict_Button_Replace"), text("IDS_ExistMediaSkip"),
         text("Merge"), dash},
        {"caller's check box", QVMessageViewController::initWithTitleShowCheckBox(QStringLiteral("T"), 1,
                                                                                  QStringLiteral("M"), true,
                                                                                  QStringLiteral("Don't ask")),
         text("OK"), dash, dash, QStringLiteral("Don't ask")},
        {"2 with an OK title", QVMessageViewController::initWithTitleOkButnTitle(QStringLiteral("T"), 2,
                                                                                 QStringLiteral("M"),
                                                                                 QStringLiteral("Go")),
         dash, text("Cancel"), dash, dash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.box->view();
        EXPECT_EQ(shown(c.box->okButn()), c.ok);
        EXPECT_EQ(shown(c.box->cancelButn()), c.cancel);
        EXPECT_EQ(shown(c.box->keepButn()), c.keep);
        EXPECT_EQ(shown(c.box->checkButn()), c.check);
        if (!c.box->checkButn()->isHidden()) {
            EXPECT_FALSE(c.box->checkButn()->isChecked());
        }
    }
    for (const char* key : {"Keep_Files", "YESTOALL", "YES_FOLDERNAME", "IDS_ExistMediaSkip"})
        EXPECT_NE(text(key), QString::fromLatin1(key)) << "an English text for " << key;

    // The OK title with a Cancel button: the one Cancel button stands where
    // OK stands in a box of two buttons.
    const auto swapped = cases[std::size(cases) - 1].box;
    const auto twoButtons = plain(3);
    twoButtons->view();
    EXPECT_EQ(OBLViewFrame::frame(swapped->cancelButn()), OBLViewFrame::frame(twoButtons->okButn()));
    EXPECT_EQ(OBLViewFrame::frame(swapped->okButn()), OBLViewFrame::frame(twoButtons->cancelButn()));
}

TEST_F(dialogsMessageBox, aLongerMessageAddsExactlyItsExtraHeight)
{
    const QString oneLine = QStringLiteral("Short.");
    const auto shortBox = QVMessageViewController::initWithTitle(QStringLiteral("T"), 3, oneLine);
    shortBox->view();
    const qreal width = OBLViewFrame::frame(shortBox->infoTextView()).width();
    const QFont font = shortBox->infoTextView()->font();
    // Words until the text needs three lines at the field's width.
    QString threeLines = oneLine;
    const qreal lineHeight = QVMessageViewController::textHeightForString(oneLine, font, width);
    while (QVMessageViewController::textHeightForString(threeLines, font, width) < 2.5 * lineHeight)
        threeLines += QStringLiteral(" words");
    const auto longBox = QVMessageViewController::initWithTitle(QStringLiteral("T"), 3, threeLines);
    longBox->view();

    const qreal extra = QVMessageViewController::textHeightForString(threeLines, font, width) - lineHeight;
    EXPECT_GT(extra, lineHeight);
    EXPECT_EQ(longBox->view()->height() - shortBox->view()->height(), qRound(extra));
    for (const auto& box : {shortBox, longBox}) {
        for (QWidget* button : {static_cast<QWidget*>(box->okButn()), static_cast<QWidget*>(box->cancelButn())})
            EXPECT_EQ(OBLViewFrame::frame(button).y(), 13);
        // The message is drawn by its text view, sized to the text; the
        // title sits 4 above it.
        const QRectF info = OBLViewFrame::frame(box->infoTextView());
        EXPECT_TRUE(box->infoField()->isHidden());
        EXPECT_EQ(box->infoTextView()->text(), box->options().message);
        EXPECT_EQ(OBLViewFrame::frame(box->titleField()).y(), qRound(info.y() + info.height() + 4));
    }
}

TEST_F(dialogsMessageBox, returnAndEscapeAnswerOnlyThroughShownButtons)
{
    enum class Press { Return, Escape, Keep, ClickEdge, ClickInside };
    struct Case
    {
        const char* name;
        int style;
        bool tapToClose;
        Press press;
        std::optional<int> answer; // none: the box stays open
    };
    const Case cases[] = {
        {"OK box, Return", 1, false, Press::Return, 1},
        {"OK box, Escape", 1, false, Press::Escape, std::nullopt},
        {"OK and Cancel, Return", 3, false, Press::Return, 1},
        {"OK and Cancel, Escape", 3, false, Press::Escape, 0},
        {"Cancel only, Return", 2, false, Press::Return, std::nullopt},
        {"Cancel only, Escape", 2, false, Press::Escape, 0},
        {"Keep only, Return", 0x10, false, Press::Return, std::nullopt},
        {"Keep only, tap-to-close, Escape", 0x10, true, Press::Escape, -1},
        {"0x13, Keep", 0x13, false, Press::Keep, 16},
        // A click closes a tap-to-close box, but not within 4 points of its sides.
        {"tap-to-close, a click at the side", 0x10, true, Press::ClickEdge, std::nullopt},
        {"tap-to-close, a click inside", 0x10, true, Press::ClickInside, -1},
        {"no tap-to-close, a click inside", 0x10, false, Press::ClickInside, std::nullopt},
    };
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.name);
        Caller& caller = ask([&] { return boxes->messageBoxIsSmaller(QStringLiteral("T"), c.style, false, key, key,
                                                                      c.tapToClose, false); });
        ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && isModal(dialogAt(0)); }));
        const auto box = boxAt(0);
        QDialog* window = windowOf(box);
        switch (c.press) {
        case Press::Return:
            QTest::keyClick(window, Qt::Key_Return);
            break;
        case Press::Escape:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case Press::Keep:
            QTest::mouseClick(box->keepButn(), Qt::LeftButton);
            break;
        case Press::ClickEdge:
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, window->height() / 2));
            break;
        case Press::ClickInside:
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() / 2, 4));
            break;
        }
        if (!c.answer) {
            // Nothing happened: the box is still up; closed from outside it answers -1.
            EXPECT_TRUE(windowOf(box));
            EXPECT_EQ(windows().size(), 1u);
            delegate->closeWindowControllerWithUUID(box->uuid());
        }
        ASSERT_TRUE(waitFor([&] { return caller.done(); }));
        EXPECT_EQ(caller.result(), c.answer.value_or(-1));
        EXPECT_FALSE(delegate->hasOpenWindow());
    }
}

TEST_F(dialogsMessageBox, theConflictBoxWritesItsCheckStateWhateverTheAnswer)
{
    struct Case
    {
        bool tick;
        const char* button;
        int answer;
    };
    for (const Case& c : {Case{true, "cancelButn", 0}, Case{false, "okButn", 1}, Case{true, "keepButn", 16}}) {
        SCOPED_TRACE(c.button);
        std::atomic<bool> yesToAll{!c.tick};
        Caller& caller = ask([&] {
            bool answer = !c.tick;
            const int result = ShowFileConflictMessageBox(QStringLiteral("Copy"), 0x20, &answer, false, QString(),
                                                          QStringLiteral("\"a.jpg\" exists."));
            yesToAll = answer;
            return result;
        });
        ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && isModal(dialogAt(0)); }));
        const auto box = boxAt(0);
        if (c.tick)
            QTest::mouseClick(box->checkButn(), Qt::LeftButton, {}, QPoint(5, box->checkButn()->height() / 2));
        QTest::mouseClick(box->view()->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return caller.done(); }));
        EXPECT_EQ(caller.result(), c.answer);
        EXPECT_EQ(yesToAll.load(), c.tick);
    }
}

TEST_F(dialogsMessageBox, theCallersCheckBoxIsRememberedOnlyWhenTicked)
{
    const QString setting = QStringLiteral("rememberedBoxSetting");
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "ticked" : "not ticked");
        Caller& caller = ask([&] {
            return ShowMessageBoxRememberingCheckBox(QStringLiteral("Sync"), 1, QStringLiteral("Sync now?"),
                                                     QStringLiteral("Don't ask again"), setting);
        });
        ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && isModal(dialogAt(0)); }));
        const auto box = boxAt(0);
        ASSERT_FALSE(box->checkButn()->isHidden());
        EXPECT_EQ(box->checkButn()->text(), QStringLiteral("Don't ask again"));
        if (tick)
            QTest::mouseClick(box->checkButn(), Qt::LeftButton, {}, QPoint(5, box->checkButn()->height() / 2));
        QTest::mouseClick(box->view()->findChild<QPushButton*>(QStringLiteral("okButn")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return caller.done(); }));
        EXPECT_EQ(caller.result(), 1);
        EXPECT_EQ(OBLUserDefaults::objectForKey(setting).toInt(), tick ? 1 : 0);
    }
}

TEST_F(dialogsMessageBox, aBoxAskingToDeleteAnswersCancelToReturnAndDeletesOnlyThroughItsButton)
{
    struct Case
    {
        const char* name;
        int style;
        bool clickOk;
        int answer;
    };
    const Case cases[] = {
        {"OK and Cancel, Return", 3, false, 0},
        {"OK, Cancel and Keep, Return", 0x13, false, 0},
        {"OK and Cancel, the OK button", 3, true, 1},
    };
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.name);
        Caller& caller = ask([&] { return boxes->messageBoxAskingToDelete(QStringLiteral("Delete"), c.style, key, key); });
        ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && isModal(dialogAt(0)); }));
        const auto box = boxAt(0);
        QDialog* window = windowOf(box);
        auto* ok = box->view()->findChild<QPushButton*>(QStringLiteral("okButn"));
        ASSERT_TRUE(ok);
        EXPECT_FALSE(ok->isDefault());
        EXPECT_FALSE(ok->autoDefault());
        if (c.clickOk)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            QTest::keyClick(window, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return caller.done(); }));
        EXPECT_EQ(caller.result(), c.answer);
        EXPECT_FALSE(delegate->hasOpenWindow());
    }
}
