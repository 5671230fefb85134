// The older tree's inline name editor offscreen: the fitted font, the tool
// tip rule, and an edit ended by Return, Escape or focus loss, with a
// delegate that takes, refuses or never hears of the new name.
#include "classic_settings/ClassicSettingsTestSupport.h"

#include "PCEditViewController.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace classicsettings;

namespace {

struct RecordingDelegate : PCEditViewControllerDelegate
{
    bool answersEditBegin() const override { return true; }
    void editBegin(PCEditViewController*) override { ++begun; }
    bool answersEditDidCommit() const override { return answers; }
    bool editDidCommit(PCEditViewController*, const QString& value) override
    {
        commits.append(value);
        return accept;
    }
    bool answers = true;
    bool accept = true;
    int begun = 0;
    QStringList commits;
};

qreal textHeight(const QString& text, int size, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(bold);
    font.setPixelSize(size);
    return QFontMetricsF(font).boundingRect(QRectF(), Qt::TextSingleLine, text).height();
}

// A window holding the editor's view and a second field to take the focus.
struct Host
{
    explicit Host(PCEditViewController& editor)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        editor.view()->setFixedSize(200, 24);
        layout->addWidget(editor.view());
        other = new QLineEdit(&window);
        layout->addWidget(other);
        window.setStyleSheet(QStringLiteral("background: white;"));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QLineEdit* other = nullptr;
};

void clickName(PCEditViewController& editor)
{
    const QRectF text = editor.stringField()->textRect();
    QTest::mouseClick(editor.stringField(), Qt::LeftButton, {}, text.center().toPoint());
}

} // namespace

TEST(classicGalleryNamesEditor, fitsTheFontOnePointBelowTheLargestSizeThatFits)
{
    const QString text = QStringLiteral("Holiday in Rome");
    for (const bool bold : {false, true}) {
        PCEditViewController editor;
        editor.setBoldFont(bold);
        for (const qreal height : {20.0, 33.0, 64.0}) {
            SCOPED_TRACE(testing::Message() << "bold " << bold << " height " << height);
            const int size = int(editor.calcFontSizeToFitRect(text, QRectF(0, 0, 100, height)));
            ASSERT_GE(size, 8);
            EXPECT_LE(textHeight(text, size + 1, bold), height);
            EXPECT_GT(textHeight(text, size + 2, bold), height);
        }
        EXPECT_EQ(editor.calcFontSizeToFitRect(text, QRectF(0, 0, 100, 4)), 8);
        EXPECT_EQ(editor.calcFontSizeToFitRect(text, QRectF(0, 0, 100, 5000)), 98);
    }
    PCEditViewController regular;
    PCEditViewController bold;
    bold.setBoldFont(true);
    EXPECT_LE(bold.calcFontSizeToFitRect(text, QRectF(0, 0, 100, 20)),
              regular.calcFontSizeToFitRect(text, QRectF(0, 0, 100, 20)));

    // The fields follow the view's height, when shown and on every resize.
    PCEditViewController editor;
    editor.setStringValue(text);
    editor.view()->resize(200, 30);
    editor.view()->show();
    EXPECT_EQ(editor.stringField()->geometry(), QRect(0, 0, 200, 30));
    editor.view()->resize(200, 40);
    EXPECT_EQ(editor.stringField()->geometry(), QRect(0, 0, 200, 40));
    EXPECT_EQ(editor.stringField()->font().pixelSize(), int(editor.calcFontSizeToFitRect(text, QRectF(0, 0, 200, 40))));
}

TEST(classicGalleryNamesEditor, givesATipOnlyToATextThatDoesNotFit)
{
    struct Case
    {
        const char* name;
        QString text;
        bool tip;
    };
    const Case cases[] = {
        {"blanks", QStringLiteral("   \t "), false},
        {"short", QStringLiteral("Rome"), false},
        {"wide", QStringLiteral("A very long event name that cannot fit into the tile"), true},
    };
    PCEditViewController editor;
    editor.view()->resize(120, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setStringValue(c.text);
        EXPECT_EQ(editor.showToolTip(c.text), c.tip);
        EXPECT_EQ(editor.stringField()->toolTip(), c.tip ? c.text : QString());
        EXPECT_EQ(editor.editField()->text(), c.text);
    }
}

TEST(classicGalleryNamesEditor, endsAnEditByReturnEscapeOrFocusLossAsTheDelegateSays)
{
    enum class End { Return, Escape, FocusLoss };
    struct Case
    {
        const char* name;
        QString typed;
        End end;
        bool answers;
        bool accept;
        QString label;       // afterwards
        QStringList commits; // what the delegate was asked
        bool stillEditing = false;
    };
    const QString old = QStringLiteral("Rome");
    const QString typed = QStringLiteral("Paris");
    const Case cases[] = {
        {"accepted by Return", typed, End::Return, true, true, typed, {typed}},
        {"accepted on focus loss", typed, End::FocusLoss, true, true, typed, {typed}},
        {"refused", typed, End::Return, true, false, old, {typed}},
        {"delegate without commit", typed, End::Return, false, true, old, {}},
        {"unchanged", old, End::Return, true, true, old, {}},
        {"escape after typing", typed, End::Escape, true, true, old, {}},
        {"return on empty field", QString(), End::Return, true, true, old, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDelegate delegate;
        delegate.answers = c.answers;
        delegate.accept = c.accept;
        PCEditViewController editor;
        editor.setEditable(true);
        editor.setEditDelegate(&delegate);
        Host host(editor);
        editor.setStringValue(old);

        clickName(editor);
        ASSERT_TRUE(editor.isEditing());
        EXPECT_EQ(delegate.begun, 1);
        EXPECT_TRUE(editor.stringField()->isHidden());
        EXPECT_TRUE(editor.editField()->isVisible());
        EXPECT_TRUE(editor.editField()->hasFocus());
        EXPECT_EQ(editor.editField()->text(), old);

        editor.editField()->selectAll();
        editor.editField()->del();
        QTest::keyClicks(editor.editField(), c.typed);
        switch (c.end) {
        case End::Return:
            QTest::keyClick(editor.editField(), Qt::Key_Return);
            break;
        case End::Escape:
            QTest::keyClick(editor.editField(), Qt::Key_Escape);
            break;
        case End::FocusLoss:
            host.other->setFocus();
            break;
        }
        EXPECT_EQ(editor.isEditing(), c.stillEditing);
        EXPECT_EQ(editor.editField()->isVisible(), c.stillEditing);
        EXPECT_EQ(editor.stringField()->isVisible(), !c.stillEditing);
        EXPECT_EQ(editor.stringField()->text(), c.label);
        EXPECT_EQ(delegate.commits, c.commits);
        if (c.stillEditing) {
            // Escape is still heard and gives the old name back.
            QTest::keyClick(editor.editField(), Qt::Key_Escape);
            EXPECT_FALSE(editor.isEditing());
            EXPECT_EQ(editor.stringField()->text(), old);
            EXPECT_TRUE(delegate.commits.isEmpty());
        }
    }
}

TEST(classicGalleryNamesEditor, aLabelThatIsNotEditableNeverTurnsIntoAField)
{
    RecordingDelegate delegate;
    PCEditViewController editor;
    editor.setEditDelegate(&delegate);
    Host host(editor);
    editor.setStringValue(QStringLiteral("Rome"));
    clickName(editor);
    EXPECT_FALSE(editor.isEditing());
    EXPECT_TRUE(editor.stringField()->isVisible());
    EXPECT_TRUE(editor.editField()->isHidden());
    EXPECT_EQ(delegate.begun, 0);

    // A copy keeps the delegate, the weight and the editability.
    editor.setBoldFont(true);
    editor.setEditable(true);
    const auto copy = editor.copy();
    EXPECT_EQ(copy->editDelegate(), &delegate);
    EXPECT_TRUE(copy->boldFont());
    EXPECT_TRUE(copy->editable());
}

TEST(classicGalleryNamesEditor, drawsTheNameInBlackAndTheFieldInItsPlaceWhileEditing)
{
    PCEditViewController editor;
    editor.setEditable(true);
    Host host(editor);
    editor.setStringValue(QStringLiteral("Summer 2026"));
    const QRect area(QPoint(0, 0), editor.view()->size());
    const QImage label = editor.view()->grab().toImage();
    keepScreenshot(label, QStringLiteral("classic_inline_name_label.png"));
    EXPECT_GT(darkPixels(label, area), 20);
    // Right of the text the label is blank.
    EXPECT_EQ(darkPixels(label, QRect(188, 0, 12, area.height())), 0);

    clickName(editor);
    ASSERT_TRUE(editor.isEditing());
    QTest::keyClicks(editor.editField(), QStringLiteral("Winter evenings by the sea"));
    const QImage editing = editor.view()->grab().toImage();
    keepScreenshot(editing, QStringLiteral("classic_inline_name_editing.png"));
    // The typed text runs past where the old name ended.
    EXPECT_GT(darkPixels(editing, QRect(110, 2, 90, area.height() - 4)), 10);
}

TEST(classicGalleryNamesEditor, aLongNameIsShownCutWithItsWholeNameInTheTipAndTheEditor)
{
    const QString whole = QStringLiteral("Songs for a long walk in the park on a summer evening");
    const auto fitsCut = [](const QLineEdit* label, const QString& start) {
        const QString shown = label->text();
        return shown.endsWith(QChar(0x2026)) && shown.size() > 1 && start.startsWith(shown.chopped(1))
               && label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width() - 4;
    };
    RecordingDelegate delegate;
    PCEditViewController editor;
    editor.setEditable(true);
    editor.setEditDelegate(&delegate);
    Host host(editor);
    editor.setStringValue(whole);
    EXPECT_TRUE(fitsCut(editor.stringField(), whole)) << editor.stringField()->text().toStdString();
    EXPECT_EQ(editor.stringFiledValue(), whole);
    EXPECT_EQ(editor.stringField()->toolTip(), whole);

    // The editor starts from the whole name, and Escape gives back the cut one.
    clickName(editor);
    ASSERT_TRUE(editor.isEditing());
    EXPECT_EQ(editor.editField()->text(), whole);
    QTest::keyClick(editor.editField(), Qt::Key_Escape);
    EXPECT_TRUE(fitsCut(editor.stringField(), whole));
    EXPECT_TRUE(delegate.commits.isEmpty());

    // A long new name is taken whole and shown cut.
    const QString renamed = QStringLiteral("Evening songs for the long road home from the sea");
    clickName(editor);
    ASSERT_TRUE(editor.isEditing());
    editor.editField()->selectAll();
    editor.editField()->del();
    QTest::keyClicks(editor.editField(), renamed);
    QTest::keyClick(editor.editField(), Qt::Key_Return);
    EXPECT_EQ(delegate.commits, QStringList{renamed});
    EXPECT_EQ(editor.stringFiledValue(), renamed);
    EXPECT_TRUE(fitsCut(editor.stringField(), renamed)) << editor.stringField()->text().toStdString();
    EXPECT_EQ(editor.stringField()->toolTip(), renamed);

    // Room enough: the whole name, no tip.
    editor.view()->setFixedSize(900, 24);
    EXPECT_EQ(editor.stringField()->text(), renamed);
    editor.setStringValue(QStringLiteral("Rome"));
    EXPECT_EQ(editor.stringField()->text(), QStringLiteral("Rome"));
    EXPECT_TRUE(editor.stringField()->toolTip().isEmpty());
}
