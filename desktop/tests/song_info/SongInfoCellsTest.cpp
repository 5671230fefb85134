// The song-information dialog's "match" column: a text cell before any
// identification, a pop-up of "keep current" and "best match" for each row
// the scripted recogniser found, the choice written through the dialog's
// data source into the row; and the text cell's geometry.
#include "LibraryTagsTestSupport.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLSpinUntil.h"
#include "PCMusicInfo.h"
#include "PCSongInfoTable.h"
#include "PCTablePopupButtonCell.h"
#include "QVSongInfoDataSource.h"
#include "QVSongInfoTextFieldCell.h"
#include "QVSongInfoUIConfigure.h"
#include "QVSongInfoViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

using namespace librarytags;

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

using obltest::spinUntil;

QString text(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

std::shared_ptr<PCMusicInfo> song(const char* id, const char* name, const char* album, const char* artist,
                                  const char* genre, const char* track)
{
    auto row = std::make_shared<PCMusicInfo>();
    row->musicUUID = QLatin1String(id);
    row->musicPath = QStringLiteral("/music/%1.mp3").arg(QLatin1String(id));
    row->musicName = row->musicOriginalName = QLatin1String(name);
    row->musicAlbum = row->musicOriginalAlbum = QLatin1String(album);
    row->musicArtist = row->musicOriginalArtist = QLatin1String(artist);
    row->musicGenre = row->musicOriginalGenre = QLatin1String(genre);
    row->musicTrackNumber = row->musicOriginalTrackNumber = QLatin1String(track);
    return row;
}

GracenoteItem found(const char* id, const char* title, const char* track, const char* genre, const char* album,
                    const char* artist)
{
    GracenoteItem item;
    item.musicIdentify = QLatin1String(id);
    item.trackTitle = QLatin1String(title);
    item.trackNumber = QLatin1String(track);
    item.trackGenre = QLatin1String(genre);
    item.albumTitle = QLatin1String(album);
    item.trackArtist = QLatin1String(artist);
    return item;
}

QStringList tags(const PCMusicInfo& row)
{
    return {row.musicName, row.musicTrackNumber, row.musicGenre, row.musicAlbum, row.musicArtist};
}

// The cells of the five tags identification offers (the year's follows).
QStringList shownTags(QTableWidget* table, int line)
{
    QStringList out;
    for (int column = 0; column < 5; ++column)
        out.append(table->item(line, column)->text());
    return out;
}

class songInfoCells : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_previousFactory = PCGracnoteTaskMgr::setFactory([this] {
            managers.push_back(std::make_shared<ScriptedGracenoteTaskMgr>());
            return managers.back();
        });
        // Identification asks for the network first; these machines may have none.
        QVSongInfoViewController::setReachability([] { return true; });
    }
    void TearDown() override
    {
        PCGracnoteTaskMgr::setFactory(std::move(m_previousFactory));
        QVSongInfoViewController::setReachability({});
        OBLHomeTest::TearDown();
    }

    // Chooses an item of the "match" pop-up the way a user does: the editor
    // opened on the cell, the item picked, Return.
    static void choose(QTableWidget* table, int line, int item)
    {
        const QModelIndex cell = table->model()->index(line, PCSongInfoTable::matchColumn());
        table->setCurrentIndex(cell);
        table->edit(cell);
        auto* combo = table->viewport()->findChild<QComboBox*>();
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), text("Music_Keepcurrent"));
        EXPECT_EQ(combo->itemText(1), text("Music_Bestmatch"));
        combo->setCurrentIndex(item);
        QTest::keyClick(combo, Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return !table->viewport()->findChild<QComboBox*>(); }));
    }

    std::vector<std::shared_ptr<ScriptedGracenoteTaskMgr>> managers;

private:
    PCGracnoteTaskMgr::Factory m_previousFactory;
};

TEST_F(songInfoCells, bestMatchStoresOneAndCopiesTheIdentifiedTagsThroughTheDataSource)
{
    const auto dialog = OBLViewController::make<QVSongInfoViewController>();
    const QList<std::shared_ptr<PCMusicInfo>> rows{song("s0", "First", "A", "R", "G", "1"),
                                                   song("s1", "Second", "A", "R", "H", "2"),
                                                   song("s2", "Third", "B", "Q", "G", "3")};
    dialog->setSongInfoArray(rows);
    QWidget* view = dialog->view();
    view->resize(800, 300);
    view->show();
    QTableWidget* table = dialog->tableView();
    ASSERT_TRUE(table);
    const int match = PCSongInfoTable::matchColumn();
    auto* configure = qobject_cast<QVSongInfoUIConfigure*>(table->itemDelegateForColumn(match));
    ASSERT_TRUE(configure);
    EXPECT_EQ(table->verticalHeader()->sectionSize(0), 30);

    // Before identification: text cells of "Music_Keepcurrent", nothing to edit.
    for (int line = 0; line < rows.size(); ++line) {
        EXPECT_TRUE(qobject_cast<QVSongInfoTextFieldCell*>(configure->dataCellForRow(table, line))) << line;
        EXPECT_EQ(table->item(line, match)->text(), text("Music_Keepcurrent"));
        EXPECT_EQ(dialog->dataSource()->objectValueForMatch(line), QVariant(text("Music_Keepcurrent")));
    }
    EXPECT_FALSE(dialog->dataSource()->setMatchValue(0, 1));
    EXPECT_FALSE(rows[0]->musicMatch);
    table->edit(table->model()->index(0, match));
    EXPECT_FALSE(table->viewport()->findChild<QComboBox*>());

    // The run: the table is disabled, its text cells draw disabled.
    dialog->update();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_FALSE(table->isEnabled());
    auto* textCell = qobject_cast<QVSongInfoTextFieldCell*>(configure->dataCellForRow(table, 1));
    ASSERT_TRUE(textCell);
    EXPECT_EQ(textCell->textColor(), QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    managers[0]->received(found("s0", "Uno", "7", "Pop", "Best Of", "Band"));
    managers[0]->received(found("s2", "Tres", "9", "Rock", "Live", "Other"));
    managers[0]->received(found("gone", "Nobody", "1", "X", "Y", "Z")); // a song not shown
    EXPECT_EQ(tags(*rows[0]), QStringList({"First", "1", "G", "A", "R"})); // nothing before the end
    managers[0]->finished({});
    ASSERT_TRUE(spinUntil([&] { return table->isEnabled(); }));

    // Rows with a result took the best match; the other keeps its text cell.
    EXPECT_EQ(rows[0]->musicMatch, 1);
    EXPECT_EQ(rows[2]->musicMatch, 1);
    EXPECT_FALSE(rows[1]->musicMatch);
    EXPECT_TRUE(qobject_cast<PCTablePopupButtonCell*>(configure->dataCellForRow(table, 0)));
    EXPECT_TRUE(qobject_cast<QVSongInfoTextFieldCell*>(configure->dataCellForRow(table, 1)));
    EXPECT_EQ(textCell->textColor(), QColor(Qt::black));
    EXPECT_EQ(table->item(0, match)->text(), text("Music_Bestmatch"));
    EXPECT_EQ(tags(*rows[0]), QStringList({"Uno", "7", "Pop", "Best Of", "Band"}));

    // Keep current puts back the values the row was given with; best match
    // again stores 1 and the identified tags, in the row and on screen.
    choose(table, 0, 0);
    EXPECT_EQ(rows[0]->musicMatch, 0);
    EXPECT_EQ(tags(*rows[0]), QStringList({"First", "1", "G", "A", "R"}));
    EXPECT_EQ(shownTags(table, 0), QStringList({"First", "A", "R", "G", "1"}));
    EXPECT_EQ(table->item(0, match)->text(), text("Music_Keepcurrent"));
    EXPECT_FALSE(dialog->updatedMusicArray().contains(rows[0]));

    choose(table, 0, 1);
    EXPECT_EQ(rows[0]->musicMatch, 1);
    EXPECT_EQ(tags(*rows[0]), QStringList({"Uno", "7", "Pop", "Best Of", "Band"}));
    EXPECT_EQ(shownTags(table, 0), QStringList({"Uno", "Best Of", "Band", "Pop", "7"}));
    EXPECT_EQ(table->item(0, match)->text(), text("Music_Bestmatch"));
    EXPECT_TRUE(dialog->updatedMusicArray().contains(rows[0]));
    // The unmatched row never took a choice.
    EXPECT_EQ(tags(*rows[1]), QStringList({"Second", "2", "H", "A", "R"}));

    // A disabled table draws its "match" text in the disabled colour.
    table->setEnabled(false);
    QStyleOptionViewItem option;
    QVSongInfoUIConfigure::willDisplayCell(option, false);
    EXPECT_EQ(option.palette.color(QPalette::Text), QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    QVSongInfoUIConfigure::willDisplayCell(option, true);
    EXPECT_EQ(option.palette.color(QPalette::Text), QColor(Qt::black));
    dialog->cancel();
}

TEST_F(songInfoCells, textCellPlacesItsTitleAndExpansionToolTip)
{
    QVSongInfoTextFieldCell cell;
    const QString title = QStringLiteral("Music");
    const qreal height = QFontMetricsF(cell.font()).size(Qt::TextSingleLine, title).height();
    struct Case
    {
        qint64 rightMargin;
        qreal width;
    };
    for (const Case& c : {Case{0, 200}, Case{10, 190}, Case{-5, 200}}) {
        cell.setRightMargin(c.rightMargin);
        EXPECT_EQ(cell.titleRectForBounds(QRectF(10, 20, 200, 30), title),
                  QRectF(14, 20 + (30 - height) * 0.5, c.width, height))
            << c.rightMargin;
    }

    const QFont tipFont = cell.attributes(Qt::black).font;
    EXPECT_EQ(tipFont.pointSizeF(), 12.0);
    EXPECT_EQ(cell.attributes(Qt::red).foreground, QColor(Qt::red));
    const QString wide = QStringLiteral("A title much wider than its narrow column");
    const QSizeF wideSize = QFontMetricsF(tipFont).size(Qt::TextSingleLine, wide);
    const QRectF frame(50, 100, 60, 30);
    EXPECT_EQ(cell.expansionFrameWithFrame(frame, wide),
              QRectF(50 + 30 - wideSize.width() * 0.5, 100 - wideSize.height(), wideSize.width() + 8.0,
                     wideSize.height()));
    EXPECT_TRUE(cell.expansionFrameWithFrame(frame, QStringLiteral("Ab")).isNull());
    EXPECT_TRUE(cell.expansionFrameWithFrame(frame, QString()).isNull());
}

} // namespace

// The best match carries the year of the catalogue's date, four digits,
// or none.
TEST(songInfoYear, theBestMatchTakesTheYearOfTheCataloguesDate)
{
    const struct
    {
        const char* date;
        const char* year;
    } cases[] = {{"2025", "2025"}, {"2025-03-01", "2025"}, {" 1999", "1999"}, {"", ""}, {"n/a", ""}, {"0000", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        GracenoteItem item = found("s0", "Uno", "7", "Pop", "Best Of", "Band");
        item.albumYear = QLatin1String(c.date);
        EXPECT_EQ(QVSongInfoDataSource::bestMatchOf(item).musicYear, QLatin1String(c.year));
    }
}

// The track cell takes a number of a total ("2/3") as both, shown as typed;
// the year has a cell of its own and takes digits only. Each change counts
// as one to save.
TEST_F(songInfoCells, aTrackOfATotalAndAYearAreTypedIntoTheirOwnCells)
{
    const auto dialog = OBLViewController::make<QVSongInfoViewController>();
    auto row = song("s0", "First", "A", "R", "G", "1");
    row->musicYear = row->musicOriginalYear = QStringLiteral("1999");
    dialog->setSongInfoArray({row});
    QWidget* view = dialog->view();
    view->resize(900, 300);
    view->show();
    QTableWidget* table = dialog->tableView();
    ASSERT_TRUE(table);
    const auto columnTitled = [&](const QString& title) {
        for (int column = 0; column < table->columnCount(); ++column)
            if (table->horizontalHeaderItem(column) && table->horizontalHeaderItem(column)->text() == title)
                return column;
        return -1;
    };
    const int track = columnTitled(QStringLiteral("Track"));
    const int year = columnTitled(QStringLiteral("Year"));
    ASSERT_GE(track, 0);
    ASSERT_GE(year, 0) << "no Year column";
    ASSERT_TRUE(spinUntil([&] { return table->rowCount() == 1 && table->item(0, year); }, kWaitCap));
    EXPECT_EQ(table->item(0, year)->text(), QStringLiteral("1999"));
    const std::shared_ptr<PCMusicInfo> shown = dialog->updatedMusicArray().value(0);
    ASSERT_TRUE(shown);

    struct Case
    {
        const char* typed;
        const char* cell;
        const char* number;
        const char* total;
    };
    for (const Case& c : {Case{"2/3", "2/3", "2", "3"}, Case{" 4 / 12 ", "4/12", "4", "12"}, Case{"5", "5", "5", ""},
                          Case{"x", "", "", ""}}) {
        SCOPED_TRACE(c.typed);
        table->item(0, track)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(table->item(0, track)->text(), QString::fromLatin1(c.cell));
        EXPECT_EQ(shown->musicTrackNumber, QString::fromLatin1(c.number));
        EXPECT_EQ(shown->musicTrackCount, QString::fromLatin1(c.total));
    }
    table->item(0, track)->setText(QStringLiteral("2/3"));
    EXPECT_TRUE(dialog->saveBtn()->isEnabled());

    for (const Case& c : {Case{"2024", "2024", "2024", ""}, Case{"20x4", "2024", "2024", ""}, Case{" 2025 ", "2025", "2025", ""}}) {
        SCOPED_TRACE(c.typed);
        table->item(0, year)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(table->item(0, year)->text(), QString::fromLatin1(c.cell));
        EXPECT_EQ(shown->musicYear, QString::fromLatin1(c.number));
    }
    const auto changed = dialog->chagedMusicArray();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first()->musicTrackCount, QStringLiteral("3"));
    EXPECT_EQ(changed.first()->musicYear, QStringLiteral("2025"));
}
