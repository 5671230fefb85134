// The older tree's small views offscreen: where right clicks go, which
// clicks start editing a label, and what the selection, thumbnail and
// group pictures paint (probed at chosen points of a grab).
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCContentView.h"
#include "PCFocusTextField.h"
#include "PCImageView.h"
#include "PCMouseDownTextField.h"
#include "PCMultiImageView.h"
#include "PCMusicListView.h"
#include "PCRightMouseDownTextField.h"
#include "PCRightMouseDownView.h"
#include "PCSelectedView.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The two views right clicks go to, the program's own: what they hand their
// delegates is counted. (Stand-ins of the same class names would be a second
// definition of the program's classes in one program, whose members the
// loader may take from either.)
class RightClickLog : public PCContentViewDeleagte, public PCListViewDeleagte
{
public:
    int rightPresses = 0;
    QPointF lastPosition;

    void contentViewWasRightClicked(PCContentView*, QMouseEvent* event) override { note(event); }
    void listViewWasRightClicked(PCMusicListView*, QMouseEvent* event) override { note(event); }

private:
    void note(const QMouseEvent* event)
    {
        ++rightPresses;
        lastPosition = event->position();
    }
};

} // namespace

namespace {

bool near(QColor a, QColor b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QImage flat(QColor colour, QSize size = {40, 40})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A widget that counts the presses reaching it.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void rightClick(QWidget* widget, QPoint at = {5, 5})
{
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
}

// Puts widget `levels` levels below a fresh receiver of the given class
// (levels 1: its child). Returns the receiver, which owns the chain.
template<class Receiver>
std::unique_ptr<Receiver> chainUnder(QWidget* widget, int levels)
{
    auto receiver = std::make_unique<Receiver>();
    receiver->resize(400, 400);
    QWidget* parent = receiver.get();
    for (int level = 1; level < levels; ++level) {
        auto* middle = new PressCounter(parent);
        middle->setGeometry(10, 10, 300, 300);
        parent = middle;
    }
    widget->setParent(parent);
    widget->setGeometry(10, 10, 100, 30);
    return receiver;
}

} // namespace

TEST(ClassicSmallViews, rightClickReachesTheEnclosingListWithinTenLevels)
{
    struct Case
    {
        const char* what;
        std::function<QWidget*()> make;
    };
    const std::vector<Case> sources{
        {"text field", [] { return new PCRightMouseDownTextField; }},
        {"view", [] { return new PCRightMouseDownView; }},
        {"editable label", [] { return new PCMouseDownTextField; }},
        {"image view", [] { return new PCImageView; }},
    };
    for (const Case& source : sources) {
        SCOPED_TRACE(source.what);
        {
            RightClickLog log;
            QWidget* widget = source.make();
            auto content = chainUnder<PCContentView>(widget, 3);
            content->setContentDelegate(&log);
            content->show();
            rightClick(widget, {5, 6});
            EXPECT_EQ(log.rightPresses, 1);
            // In the receiver's own coordinates: three 10-point offsets down.
            EXPECT_EQ(log.lastPosition, QPointF(35, 36));
        }
        {
            RightClickLog log;
            QWidget* widget = source.make();
            auto list = chainUnder<PCMusicListView>(widget, 10);
            list->setListViewDelegate(&log);
            list->show();
            rightClick(widget);
            EXPECT_EQ(log.rightPresses, 1);
        }
        {
            RightClickLog log;
            QWidget* widget = source.make();
            auto content = chainUnder<PCContentView>(widget, 11);
            content->setContentDelegate(&log);
            content->show();
            rightClick(widget);
            EXPECT_EQ(log.rightPresses, 0) << "eleven levels up is too far";
        }
        {
            // No list around it: swallowed, not passed to the parent either.
            PressCounter parent;
            parent.resize(200, 200);
            QWidget* widget = source.make();
            widget->setParent(&parent);
            widget->setGeometry(10, 10, 100, 30);
            parent.show();
            rightClick(widget);
            EXPECT_EQ(parent.presses, 0);
        }
    }
}

namespace {

class EditingDelegate : public PCMouseDownTextFieldDelegate
{
public:
    bool answersEditable = true;
    bool editable = true;
    int starts = 0;

    bool answersMouseDown() const override { return true; }
    void mouseDown(PCMouseDownTextField*) override { ++starts; }
    bool answersIsEditable() const override { return answersEditable; }
    bool isEditable() const override { return editable; }
};

// Text of about the wanted width in the field's font.
QString textOfWidth(const QFont& font, qreal wanted)
{
    QString text;
    while (QFontMetricsF(font).horizontalAdvance(text + QLatin1Char('x')) <= wanted)
        text += QLatin1Char('x');
    return text;
}

} // namespace

TEST(ClassicSmallViews, aClickOnAnEditableLabelsTextStartsEditing)
{
    PCMouseDownTextField field;
    field.setFrame(false);
    field.setReadOnly(true);
    field.resize(100, 22);
    EditingDelegate delegate;
    field.setMouseDelegate(&delegate);
    field.show();

    struct Case
    {
        Qt::Alignment alignment;
        qreal textWidth;
        int clickX;
        bool starts;
    };
    const std::vector<Case> cases{
        {Qt::AlignRight, 30, 80, true},  {Qt::AlignRight, 30, 20, false}, {Qt::AlignLeft, 30, 20, true},
        {Qt::AlignLeft, 30, 80, false},  {Qt::AlignHCenter, 30, 50, true}, {Qt::AlignHCenter, 30, 20, false},
        {Qt::AlignLeft, 5, 15, true},    {Qt::AlignLeft, 5, 25, false},   {Qt::AlignRight, 5, 85, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << int(c.alignment) << " text " << c.textWidth << " at "
                                        << c.clickX);
        field.setAlignment(c.alignment);
        field.setText(textOfWidth(field.font(), c.textWidth));
        const int before = delegate.starts;
        QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(c.clickX, 10));
        EXPECT_EQ(delegate.starts - before, c.starts ? 1 : 0);
    }
    // A short text still offers a 20-point target.
    field.setAlignment(Qt::AlignRight);
    field.setText(textOfWidth(field.font(), 5));
    EXPECT_EQ(field.textRect(), QRectF(80, 0, 20, 22));

    // Not editable, or a delegate that does not say: the field's own click.
    field.setAlignment(Qt::AlignLeft);
    field.setText(textOfWidth(field.font(), 30));
    for (const auto& [answers, editable] : {std::pair{true, false}, std::pair{false, true}}) {
        delegate.answersEditable = answers;
        delegate.editable = editable;
        const int before = delegate.starts;
        QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(delegate.starts, before);
    }
}

TEST(ClassicSmallViews, focusFieldOnlyCarriesItsDelegate)
{
    struct Lost : PCFocusTextFieldDelegate
    {
        int calls = 0;
        void focusDidLost(PCFocusTextField*) override { ++calls; }
    } lost;
    PCFocusTextField field;
    PCFocusTextField other;
    field.setFocusDelegate(&lost);
    EXPECT_EQ(field.focusDelegate(), &lost);
    field.show();
    other.show();
    field.setFocus();
    other.setFocus();
    EXPECT_EQ(lost.calls, 0);
}

TEST(ClassicSmallViews, selectedViewPaintsTheBarOverItsUpperPart)
{
    PCSelectedView view;
    view.resize(60, 40);
    view.setBackgroundColor(QColor(200, 30, 30));
    QImage unselected = view.grab().toImage();
    EXPECT_TRUE(near(unselected.pixelColor(30, 5), QColor(200, 30, 30)));

    view.setIsSelected(true);
    const QImage selected = view.grab().toImage();
    const QColor bar(40, 175, 225);
    EXPECT_TRUE(near(selected.pixelColor(30, 0), bar));
    EXPECT_TRUE(near(selected.pixelColor(30, 37), bar)) << "the upper 38 points";
    EXPECT_TRUE(near(selected.pixelColor(30, 38), QColor(200, 30, 30)));
    EXPECT_TRUE(near(selected.pixelColor(30, 39), QColor(200, 30, 30)));

    view.move(7, 9);
    const std::unique_ptr<PCSelectedView> copy = view.copy();
    EXPECT_EQ(copy->geometry(), view.geometry());
    EXPECT_TRUE(copy->isSelected());
    EXPECT_EQ(copy->backgroundColor(), QColor(200, 30, 30));
}

TEST(ClassicSmallViews, scaledSizeCoversTheTarget)
{
    struct Case
    {
        QSizeF size, target, expected;
    };
    for (const Case& c : std::vector<Case>{{{400, 200}, {100, 100}, {200, 100}},
                                           {{100, 100}, {100, 100}, {100, 100}},
                                           {{200, 400}, {100, 100}, {100, 200}},
                                           {{50, 100}, {200, 100}, {200, 400}}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(PCImageView::scaledSize(c.size, c.target), c.expected);
    }
}

TEST(ClassicSmallViews, imageViewDrawsTheCentredSquareOnAShadow)
{
    // Wide picture: blue margins, a red centre square.
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    QPainter(&wide).fillRect(50, 0, 100, 100, Qt::red);

    PCImageView view;
    view.resize(100, 100);
    view.setImage(wide);
    const QImage shot = view.grab().toImage();
    for (const QPoint at : {QPoint(4, 4), QPoint(50, 50), QPoint(95, 95), QPoint(4, 95)})
        EXPECT_TRUE(near(shot.pixelColor(at), Qt::red)) << at.x() << "," << at.y();
    // The shadow falls right and down, outside the picture.
    const QColor background = shot.pixelColor(1, 1);
    const QColor shadow = shot.pixelColor(98, 98);
    EXPECT_LT(shadow.lightness(), background.lightness());
    EXPECT_FALSE(near(shadow, Qt::red, 40));

    // After a dropped picture the next image is ignored, once.
    view.setDraggedImage(true);
    view.setImage(flat(Qt::green));
    EXPECT_FALSE(view.draggedImage());
    EXPECT_TRUE(near(view.grab().toImage().pixelColor(50, 50), Qt::red));
    view.setImage(flat(Qt::green));
    EXPECT_TRUE(near(view.grab().toImage().pixelColor(50, 50), Qt::green));
}

TEST(ClassicSmallViews, multiImageViewDrawsGridAndStack)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QList<QImage> four;
    for (const QColor& colour : colours)
        four.append(flat(colour));

    PCMultiImageView view;
    view.resize(100, 100);
    const QColor empty = view.grab().toImage().pixelColor(50, 50);

    // Grid: 0 and 1 the upper row, left to right.
    view.setDrawMode(PCMultiImageView::Grid);
    view.setImages(four);
    QImage shot = view.grab().toImage();
    const QPoint quarters[] = {{25, 25}, {75, 25}, {25, 75}, {75, 75}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(shot.pixelColor(quarters[i]), colours[i])) << "image " << i;

    // Grid with three: nothing at all.
    view.setImages(four.mid(0, 3));
    shot = view.grab().toImage();
    for (const QPoint& at : quarters)
        EXPECT_EQ(shot.pixelColor(at), empty);

    // Stack of three: image 2 furthest back and highest (y 2 to 66), image 1
    // from y 6, image 0 in front from y 10 to 90.
    view.setDrawMode(PCMultiImageView::Stack);
    shot = view.grab().toImage();
    EXPECT_TRUE(near(shot.pixelColor(50, 4), colours[2]));
    EXPECT_TRUE(near(shot.pixelColor(50, 8), colours[1]));
    EXPECT_TRUE(near(shot.pixelColor(50, 50), colours[0]));
    EXPECT_TRUE(near(shot.pixelColor(50, 88), colours[0]));

    // Single: the first picture; an unknown mode draws nothing.
    view.setDrawMode(PCMultiImageView::Single);
    EXPECT_TRUE(near(view.grab().toImage().pixelColor(50, 50), colours[0]));
    view.setDrawMode(7);
    EXPECT_EQ(view.grab().toImage().pixelColor(50, 50), empty);
}

namespace {

// The drag handlers as the platform's drag calls them.
class DropTargetView : public PCImageView
{
public:
    using PCImageView::dragEnterEvent;
    using PCImageView::dragLeaveEvent;
    using PCImageView::dropEvent;
};

} // namespace

TEST(ClassicSmallViews, aDroppedPictureIsNotShownAndEveryDropGoesToTheRootWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto file = [&](const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        return path;
    };
    QList<QList<QUrl>> posted;
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto observer = center->addObserver(QString::fromLatin1(PC_NOTIFICATION_DRAGOPERATION),
                                              [&posted](const OBLNotification& n) {
                                                  const auto* data = std::any_cast<std::shared_ptr<QMimeData>>(&n.object());
                                                  posted.append(data && *data ? (*data)->urls() : QList<QUrl>());
                                              });
    DropTargetView view;
    view.resize(100, 100);
    view.setImage(flat(Qt::red));
    struct Case
    {
        QString path;
        bool dragged;
    };
    // "jpeg" is not among the picture extensions ("jpge" is).
    const std::vector<Case> cases{{file("a.PNG"), true},   {file("b.jpge"), true}, {file("c.jpeg"), false},
                                  {file("d.txt"), false},  {folder.path(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        view.setDraggedImage(false);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(c.path)});
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        view.dropEvent(&drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(view.draggedImage(), c.dragged);
        ASSERT_FALSE(posted.isEmpty());
        EXPECT_EQ(posted.takeLast(), data.urls());
    }
    center->removeObserver(observer);

    // Nothing takes a drag while no root window is registered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder.path())});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    view.dragEnterEvent(&enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(PCImageView::dropAllowedNow());
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::ForbiddenCursor);
    QDragLeaveEvent leave;
    view.dragLeaveEvent(&leave);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

