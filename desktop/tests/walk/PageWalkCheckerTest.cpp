// The page checker on tiny windows made for it: each fault it looks for is
// found on a window that has exactly that fault, and a window of the same
// widgets done right gives no finding at all.
#include "PageWalkChecker.h"

#include "PCComboButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using walk::Fault;

namespace {

QLabel* label(QWidget* window, const QString& text, const QRect& place)
{
    auto* shown = new QLabel(text, window);
    shown->setGeometry(place);
    return shown;
}

// An icon that failed to draw its symbol: one flat square.
QIcon squareIcon()
{
    QPixmap square(16, 16);
    square.fill(Qt::darkGray);
    return QIcon(square);
}

// A symbol: a plus on a clear ground.
QIcon plusIcon()
{
    QPixmap plus(16, 16);
    plus.fill(Qt::transparent);
    QPainter painter(&plus);
    painter.fillRect(QRect(7, 2, 2, 12), Qt::darkGray);
    painter.fillRect(QRect(2, 7, 12, 2), Qt::darkGray);
    return QIcon(plus);
}

// A button someone listens to.
template<typename Button>
Button* answered(Button* button)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [] {});
    return button;
}

QPushButton* pushButton(QWidget* window, const QString& title, const QRect& place)
{
    auto* button = answered(new QPushButton(title, window));
    button->setGeometry(place);
    return button;
}

// A field that shows a value, as the panes of a photo's details do.
QLineEdit* valueField(QWidget* parent, const QString& value, const QRect& place, const QString& colour, bool framed)
{
    auto* field = new QLineEdit(value, parent);
    field->setReadOnly(true);
    field->setFrame(framed);
    field->setGeometry(place);
    field->setStyleSheet(QStringLiteral("color: %1; background: #ffffff").arg(colour));
    return field;
}

QTreeWidget* tree(QWidget* window, const QRect& place, const QStringList& rows, const QString& colour)
{
    auto* view = new QTreeWidget(window);
    view->setGeometry(place);
    view->setHeaderHidden(true);
    view->setColumnCount(1);
    // No row current or selected: the rows' own colours show.
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QString& row : rows) {
        auto* item = new QTreeWidgetItem(view, {row});
        item->setForeground(0, QColor(colour));
    }
    return view;
}

// A wizard's two steps, each a page of its own words.
QWidget* step(QWidget* parent, const QString& words, int wordsTop)
{
    auto* page = new QWidget(parent);
    label(page, words, {10, wordsTop, 200, 20});
    return page;
}

// A button that draws its face at the face's own width, centred, and its
// title over it, as the pages' image buttons do.
class FacedButton : public QAbstractButton
{
public:
    FacedButton(const QString& title, int faceWidth, QWidget* parent) : QAbstractButton(parent), m_faceWidth(faceWidth)
    {
        setText(title);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect((width() - m_faceWidth) / 2, 0, m_faceWidth, height()), QColor(0xd8, 0xdc, 0xe2));
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    int m_faceWidth;
};

// Songs and their times, the times at the right end of the last column,
// which fills the table; its title on the given side.
QTableWidget* timesTable(QWidget* window, Qt::Alignment titleSide)
{
    auto* table = new QTableWidget(2, 2, window);
    table->setGeometry(10, 10, 280, 120);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 100);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Time")});
    table->horizontalHeaderItem(1)->setTextAlignment(titleSide | Qt::AlignVCenter);
    for (int row = 0; row < 2; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Song %1").arg(row)));
        auto* time = new QTableWidgetItem(QStringLiteral("0:0%1").arg(row + 2));
        time->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, time);
    }
    return table;
}

struct Case
{
    const char* name;
    std::function<void(QWidget*)> build;
    std::optional<Fault> expected; // none: a clean window
};

} // namespace

TEST(desktopPageWalkChecker, eachCheckFindsItsFaultAndNothingOnAWindowDoneRight)
{
    const QFontMetrics metrics(QApplication::font());
    const QString date = QStringLiteral("Tuesday, 29 December 2026");
    const Case cases[] = {
        {"a key for a text", [](QWidget* w) { label(w, QStringLiteral("NoData_Music_Files"), {10, 10, 200, 20}); },
         Fault::KeyText},
        {"a key inside a sentence",
         [](QWidget* w) { label(w, QStringLiteral("FilterBy PIM_Calendar_Reminder_None"), {10, 10, 280, 20}); },
         Fault::KeyText},
        {"an unfilled format", [](QWidget* w) { label(w, QStringLiteral("Delete %d songs?"), {10, 10, 200, 20}); },
         Fault::KeyText},
        {"a label cut without an ellipsis", [&](QWidget* w) { label(w, date, {10, 10, 90, 20}); }, Fault::Clipped},
        {"a caption cut by the tile that holds it",
         [](QWidget* w) {
             auto* tile = new QWidget(w);
             tile->setGeometry(10, 10, 120, 60);
             label(tile, QStringLiteral("Songs for a long walk"), {0, 40, 200, 20});
         },
         Fault::Clipped},
        {"a button's text spilling out",
         [](QWidget* w) { pushButton(w, QStringLiteral("Removing library folders"), {10, 10, 80, 28}); },
         Fault::Clipped},
        {"a title running past its button's face",
         [](QWidget* w) {
             w->setStyleSheet(QStringLiteral("background: #ffffff"));
             answered(new FacedButton(QStringLiteral("Removing library folders"), 80, w))->setGeometry(10, 10, 280, 28);
         },
         Fault::Clipped},
        {"times far right of their column's title",
         [](QWidget* w) { timesTable(w, Qt::AlignLeft); }, Fault::Misaligned},
        {"two texts on each other",
         [](QWidget* w) {
             label(w, QStringLiteral("Holiday"), {10, 10, 120, 20});
             label(w, QStringLiteral("Yesterday"), {40, 14, 120, 20});
         },
         Fault::Overlap},
        {"a button laid over the end of a label",
         [](QWidget* w) {
             label(w, QStringLiteral("No phone connected"), {10, 10, 200, 24});
             pushButton(w, QStringLiteral("Sync"), {100, 8, 60, 28});
         },
         Fault::Overlap},
        {"a label under a view laid over it",
         [](QWidget* w) {
             w->setStyleSheet(QStringLiteral("background: #ffffff"));
             label(w, QStringLiteral("No pictures yet"), {10, 10, 200, 24})->setStyleSheet(QStringLiteral("color: #202020"));
             auto* grid = new QWidget(w);
             grid->setAutoFillBackground(true);
             grid->setGeometry(0, 0, 300, 100);
         },
         Fault::Hidden},
        {"a hint half past the window's edge",
         [](QWidget* w) { label(w, QStringLiteral("Drop files here"), {220, 150, 160, 40}); }, Fault::OutsideWindow},
        {"a button with only an image",
         [](QWidget* w) {
             auto* send = pushButton(w, {}, {10, 10, 28, 28});
             send->setIcon(plusIcon());
         },
         Fault::Unnamed},
        {"dark grey on dark grey",
         [](QWidget* w) {
             w->setStyleSheet(QStringLiteral("background: #363A40"));
             label(w, QStringLiteral("Phone name"), {10, 10, 200, 20})->setStyleSheet(QStringLiteral("color: #303030"));
         },
         Fault::LowContrast},
        {"mid grey on white in small text",
         [](QWidget* w) {
             w->setStyleSheet(QStringLiteral("background: #ffffff"));
             label(w, QStringLiteral("Last synchronised"), {10, 10, 200, 24})
                 ->setStyleSheet(QStringLiteral("color: #8a8a8a; font-size: 13px"));
         },
         Fault::LowContrast},
        {"a value in a pane of details too faint",
         [](QWidget* w) { valueField(w, QStringLiteral("Canon EOS 5D"), {10, 10, 200, 26}, QStringLiteral("#b0b0b0"), true); },
         Fault::LowContrast},
        {"a tile's artist too faint",
         [](QWidget* w) {
             auto* tile = new QWidget(w);
             tile->setGeometry(10, 10, 160, 200);
             tile->setStyleSheet(QStringLiteral("background: #f0f0f0"));
             label(tile, QStringLiteral("Home Shelf"), {0, 150, 160, 20})->setStyleSheet(QStringLiteral("color: #202020"));
             valueField(tile, QStringLiteral("The Demo Library"), {0, 172, 160, 20}, QStringLiteral("#a8a8a8"), false)
                 ->setStyleSheet(QStringLiteral("color: #a8a8a8; background: #f0f0f0"));
         },
         Fault::LowContrast},
        {"a tile's artist cut by the tile",
         [](QWidget* w) {
             auto* tile = new QWidget(w);
             tile->setGeometry(10, 10, 160, 180);
             valueField(tile, QStringLiteral("The Demo Library"), {0, 172, 160, 20}, QStringLiteral("#202020"), false);
         },
         Fault::Clipped},
        {"a tree row that looks disabled",
         [](QWidget* w) { tree(w, {10, 10, 200, 100}, {QStringLiteral("Zelto Z1")}, QStringLiteral("#aaaaaa")); },
         Fault::LowContrast},
        {"a disabled button too faint to read",
         [](QWidget* w) {
             auto* restore = pushButton(w, QStringLiteral("Restore"), {10, 10, 100, 28});
             QPalette colours = restore->palette();
             colours.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xc8, 0xc8, 0xc8));
             restore->setPalette(colours);
             restore->setEnabled(false);
         },
         Fault::LowContrast},
        {"a column's title cut at both ends",
         [](QWidget* w) {
             auto* table = new QTableWidget(0, 2, w);
             table->setGeometry(10, 10, 280, 100);
             table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Password protected")});
             table->horizontalHeaderItem(1)->setToolTip(QStringLiteral("Password protected"));
             table->setColumnWidth(1, 70);
         },
         Fault::Clipped},
        {"a choice cut in its box",
         [](QWidget* w) {
             auto* choices = new QComboBox(w);
             choices->addItem(QStringLiteral("The most recent change wins"));
             choices->setGeometry(10, 10, 120, 28);
         },
         Fault::Clipped},
        {"the application's drop-down cutting its choice",
         [](QWidget* w) {
             auto* choices = new PCComboButton(w);
             choices->addItemWithObjectValue(QStringLiteral("Phone Storage"));
             choices->selectItemAtIndex(0);
             choices->setGeometry(10, 10, 120, 24);
         },
         Fault::Clipped},
        {"a label cut with an ellipsis and no tool tip",
         [&](QWidget* w) {
             label(w, metrics.elidedText(QStringLiteral("Phone Storage"), Qt::ElideRight, 60), {10, 10, 60, 20});
         },
         Fault::Clipped},
        {"a tree row cut",
         [](QWidget* w) { tree(w, {10, 10, 90, 100}, {QStringLiteral("The Demo Library")}, QStringLiteral("#202020")); },
         Fault::Clipped},
        {"a table cell cut",
         [](QWidget* w) {
             auto* table = new QTableWidget(1, 1, w);
             table->setGeometry(10, 10, 280, 100);
             table->verticalHeader()->hide();
             table->setHorizontalHeaderLabels({QStringLiteral("Date")});
             table->setColumnWidth(0, 60);
             table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("29 Dec 2026 09:30")));
         },
         Fault::Clipped},
        {"two steps of a wizard shown at once",
         [](QWidget* w) {
             step(w, QStringLiteral("Choose a backup"), 10)->setGeometry(10, 10, 280, 200);
             step(w, QStringLiteral("Copying contacts"), 100)->setGeometry(10, 10, 280, 200);
         },
         Fault::Stacked},
        {"an image-only button drawn as a flat square",
         [](QWidget* w) {
             auto* add = answered(new QToolButton(w));
             add->setIcon(squareIcon());
             add->setToolTip(QStringLiteral("Add to playlist"));
             add->setAccessibleName(QStringLiteral("Add to playlist"));
             add->setGeometry(10, 10, 28, 28);
         },
         Fault::BlankSymbol},
        {"a button nothing answers",
         [](QWidget* w) { (new QPushButton(QStringLiteral("Phone menu"), w))->setGeometry(10, 10, 120, 28); },
         Fault::DeadButton},
        {"values, rows, choices, steps and symbols done right",
         [&](QWidget* w) {
             w->setStyleSheet(QStringLiteral("background: #ffffff"));
             valueField(w, QStringLiteral("Canon EOS 5D"), {10, 10, 200, 26}, QStringLiteral("#595959"), true);
             auto* rows = tree(w, {10, 40, 200, 60}, {QStringLiteral("Zelto Z1")}, QStringLiteral("#595959"));
             auto* cut = new QTreeWidgetItem(rows, {QStringLiteral("A library whose name is longer than its row")});
             cut->setToolTip(0, cut->text(0));
             auto* restore = pushButton(w, QStringLiteral("Restore"), {10, 110, 100, 28});
             QPalette colours = restore->palette();
             colours.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x76, 0x76, 0x76));
             restore->setPalette(colours);
             restore->setEnabled(false);
             auto* choices = new QComboBox(w);
             choices->addItem(QStringLiteral("The most recent change wins"));
             choices->setGeometry(10, 145, 280, 28);
             auto* storage = new PCComboButton(w);
             storage->addItemWithObjectValue(QStringLiteral("Phone Storage"));
             storage->selectItemAtIndex(0);
             storage->resize(storage->sizeHint());
             storage->move(10, 330);
             auto* table = new QTableWidget(1, 2, w);
             table->setGeometry(10, 180, 280, 70);
             table->verticalHeader()->hide();
             table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Password protected")});
             table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Backup")));
             table->resizeColumnsToContents();
             auto* steps = new QStackedWidget(w);
             steps->setGeometry(10, 255, 200, 60);
             steps->addWidget(step(steps, QStringLiteral("Choose a backup"), 10));
             steps->addWidget(step(steps, QStringLiteral("Copying contacts"), 30));
             auto* add = answered(new QToolButton(w));
             add->setIcon(plusIcon());
             add->setToolTip(QStringLiteral("Add to playlist"));
             add->setAccessibleName(QStringLiteral("Add to playlist"));
             add->setGeometry(250, 10, 28, 28);
         },
         std::nullopt},
        {"the same words done right",
         [&](QWidget* w) {
             w->setStyleSheet(QStringLiteral("background: #ffffff"));
             label(w, QStringLiteral("Songs"), {10, 10, 200, 20})->setStyleSheet(QStringLiteral("color: #202020"));
             auto* cut = label(w, metrics.elidedText(date, Qt::ElideRight, 90), {10, 40, 90, 20});
             cut->setToolTip(date);
             cut->setStyleSheet(QStringLiteral("color: #202020"));
             auto* remove = answered(new QPushButton(QStringLiteral("Removing library folders"), w));
             remove->resize(remove->sizeHint());
             remove->move(10, 70);
             answered(new FacedButton(QStringLiteral("Add..."), 60, w))->setGeometry(220, 160, 75, 28);
             auto* send = answered(new QPushButton(w));
             send->setIcon(plusIcon());
             send->setToolTip(QStringLiteral("Send to phone"));
             send->setAccessibleName(QStringLiteral("Send to phone"));
             send->setGeometry(250, 10, 28, 28);
             // Large text may be lighter: 3:1 is enough from 18 px.
             label(w, QStringLiteral("Music"), {10, 120, 200, 30})
                 ->setStyleSheet(QStringLiteral("color: #8a8a8a; font-size: 22px"));
             timesTable(w, Qt::AlignRight)->move(10, 250);
             label(w, QStringLiteral("IMG_20251012_0930"), {10, 160, 200, 20})
                 ->setStyleSheet(QStringLiteral("color: #202020"));
         },
         std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto window = std::make_unique<QWidget>();
        window->resize(300, 400);
        test.build(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

        walk::Options options;
        options.dataTexts.insert(QStringLiteral("IMG_20251012_0930"));
        walk::PageWalkChecker checker(options);
        const QList<walk::Finding> findings = checker.check(window.get());
        QStringList found;
        for (const walk::Finding& finding : findings)
            found << finding.key() + QStringLiteral(" (") + finding.detail + QStringLiteral(")");
        if (!test.expected) {
            EXPECT_TRUE(findings.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
            continue;
        }
        ASSERT_FALSE(findings.isEmpty()) << "nothing found";
        for (const walk::Finding& finding : findings)
            EXPECT_EQ(finding.fault, *test.expected) << qPrintable(found.join(QLatin1Char('\n')));
        EXPECT_FALSE(checker.lastPicture().isNull());
    }
}

TEST(desktopPageWalkChecker, contrastFollowsTheUsualFormula)
{
    struct Ratio
    {
        QRgb a, b;
        double expected;
    };
    const Ratio ratios[] = {
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 21.0},
        {qRgb(255, 255, 255), qRgb(255, 255, 255), 1.0},
        {qRgb(0x30, 0x30, 0x30), qRgb(0x36, 0x3A, 0x40), 1.15},
        {qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255), 4.54},
    };
    for (const Ratio& ratio : ratios) {
        SCOPED_TRACE(ratio.expected);
        EXPECT_NEAR(walk::contrastRatio(ratio.a, ratio.b), ratio.expected, 0.01);
        EXPECT_NEAR(walk::contrastRatio(ratio.b, ratio.a), ratio.expected, 0.01);
    }
}
