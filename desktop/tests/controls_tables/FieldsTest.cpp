// The search field, the image-framed field and combo box, the button-like
// text field, the formatters and the wrapped-text height.
#include "CustomFieldFormatter.h"
#include "OBLControlsTestKit.h"
#include "PCBackgroundTextField.h"
#include "PCComboBoxCell.h"
#include "PCLimitInputFormatter.h"
#include "PCSearchField.h"
#include "PCSearchFieldDelegate.h"
#include "PCTextField.h"
#include "QVTextView.h"
#include "QueueTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Searches : public PCSearchFieldDelegate
{
public:
    QStringList texts;
    void search(const QString& text) override { texts << text; }
};

testing::AssertionResult showsArtwork(QColor seen, const QString& name)
{
    if (OBLFlatArtwork::near(seen, OBLFlatArtwork::colourOf(name)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "saw " << seen.name().toStdString() << ", not " << name.toStdString();
}

} // namespace

TEST(SearchField, aPressOnTheMagnifierSearchesWithoutEditing)
{
    OBLFlatArtwork artwork;
    struct Case
    {
        const char* name;
        QPoint at;
        QStringList searched;
        bool focused;
    };
    const Case cases[] = {
        {"magnifier", {5, 11}, {"abc"}, false},
        {"magnifier's square, right edge", {21, 11}, {"abc"}, false},
        {"text", {120, 11}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* field = new PCSearchField(&window);
        field->setGeometry(0, 0, 200, 22);
        field->setText(QStringLiteral("abc"));
        Searches delegate;
        field->setSearchDelegate(&delegate);
        window.show();
        QTest::mouseClick(field, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(delegate.texts, c.searched);
        EXPECT_EQ(window.focusWidget() == field, c.focused);
    }
}

TEST(SearchField, showsItsMagnifierAtTheLeft)
{
    OBLFlatArtwork artwork;
    PCSearchField field;
    field.resize(200, 22);
    const QImage shot = field.grab().toImage();
    bool seen = false;
    for (int x = 0; x < 22 && !seen; ++x)
        seen = OBLFlatArtwork::near(shot.pixelColor(x, 11), OBLFlatArtwork::colourOf("search_magnifier"));
    EXPECT_TRUE(seen);
}

TEST(Formatters, typedTextStopsAtTheLimit)
{
    struct Case
    {
        const char* name;
        std::function<QValidator*(QObject*)> make;
        int typed;
        int kept;
    };
    const Case cases[] = {
        {"64 characters into the limit formatter", [](QObject* p) { return new PCLimitInputFormatter(p); }, 64, 63},
        {"63 characters into the limit formatter", [](QObject* p) { return new PCLimitInputFormatter(p); }, 63, 63},
        {"six into a custom formatter of 5",
         [](QObject* p) {
             auto* formatter = new CustomFieldFormatter(p);
             formatter->setMaximumLength(5);
             return formatter;
         },
         6, 5},
        {"a custom formatter's default", [](QObject* p) { return new CustomFieldFormatter(p); }, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit field;
        field.setMaxLength(32767);
        field.setValidator(c.make(&field));
        QTest::keyClicks(&field, QString(c.typed, 'x'));
        EXPECT_EQ(field.text().size(), c.kept);
    }
    CustomFieldFormatter formatter;
    EXPECT_EQ(formatter.maximumLength(), 2147483647);
    QVariant value;
    EXPECT_TRUE(formatter.getObjectValue(value, QStringLiteral("abc")));
    EXPECT_EQ(value.toString(), QStringLiteral("abc"));
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("xyz")), QStringLiteral("xyz"));
}

TEST(ComboBoxCell, aPressAnywhereOpensTheListOnTheNextTurn)
{
    OBLFlatArtwork artwork;
    for (const QPoint at : {QPoint(10, 12), QPoint(100, 12), QPoint(195, 12)}) {
        SCOPED_TRACE(at.x());
        QWidget window;
        auto* combo = new PCComboBoxCell(&window);
        combo->setGeometry(0, 0, 200, 24);
        combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
        window.show();
        QTest::mouseClick(combo, Qt::LeftButton, {}, at);
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_TRUE(queuetest::spinUntil([&] { return combo->view()->isVisible(); }));
        combo->hidePopup();
    }
}

TEST(ImageFramedFields, drawTheComboArtworkAcrossTheField)
{
    OBLFlatArtwork artwork;
    PCBackgroundTextField field;
    field.resize(200, 24);
    PCComboBoxCell combo;
    combo.resize(200, 24);
    for (QWidget* widget : {static_cast<QWidget*>(&field), static_cast<QWidget*>(&combo)}) {
        const QImage shot = widget->grab().toImage();
        EXPECT_TRUE(showsArtwork(shot.pixelColor(2, 20), "bg_combo_left"));
        EXPECT_TRUE(showsArtwork(shot.pixelColor(150, 20), "bg_combo_middle"));
        EXPECT_TRUE(showsArtwork(shot.pixelColor(197, 20), "bg_combo_right"));
    }
    const qreal height = QFontMetricsF(combo.font()).height();
    EXPECT_EQ(combo.titleRectForBounds(QRectF(0, 0, 200, 24)), QRectF(2, (24 - height) / 2, 190, height));
    EXPECT_EQ(combo.hitTestForEvent({150, 3}), 4);
}

TEST(TextField, aPressSendsTheActionAtOnce)
{
    PCTextField field;
    field.setText(QStringLiteral("Open"));
    int sent = 0;
    QTest::mouseClick(&field, Qt::LeftButton);
    field.setAction([&] { ++sent; });
    QTest::mousePress(&field, Qt::LeftButton);
    EXPECT_EQ(sent, 1);
    QTest::mouseRelease(&field, Qt::LeftButton);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(field.hasSelectedText());
}

TEST(TextView, wrappedTextHeightsWithTheRealFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const qreal line = QFontMetricsF(font).height();
    EXPECT_EQ(textHeightForString({}, font, 200), 0);
    EXPECT_NEAR(textHeightForString(QStringLiteral("One line"), font, 200), line, 1);
    const QString words = QStringLiteral("word ").repeated(30);
    const double wrapped = textHeightForString(words, font, 100);
    const int lines = qRound(wrapped / line);
    EXPECT_GE(lines, 5);
    EXPECT_NEAR(wrapped, lines * line, lines);
    // Narrower, more lines.
    EXPECT_GT(textHeightForString(words, font, 60), wrapped);
    QVTextView view;
    EXPECT_TRUE(view.mouseDownCanMoveWindow());
}
