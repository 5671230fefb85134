#include "PCSongInfoTable.h"

#include "OBLLocalization.h"
#include "PCMusicInfo.h"
#include "QVSongInfoDataSource.h"
#include "QVSongInfoUIConfigure.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

struct SongInfoColumn
{
    const char* titleKey;
    QString PCMusicInfo::*value;
    const char* identifier; // the data source's name of the column
    // The column's width; 0: the table's default.
    int width = 0;
};

// The track ("2/3") and the year are short: narrower columns keep the match
// column in the dialog's width.
const SongInfoColumn kSongInfoColumns[] = {
    {"Name", &PCMusicInfo::musicName, "title"},       {"Album", &PCMusicInfo::musicAlbum, "album"},
    {"Artist", &PCMusicInfo::musicArtist, "artist"},  {"Genre", &PCMusicInfo::musicGenre, "genre"},
    {"Track", &PCMusicInfo::musicTrackNumber, "track", 50}, {"Year", &PCMusicInfo::musicYear, "year", 50},
};

// What a cell shows: the track with the total typed for it ("2/3").
QString cellText(const PCMusicInfo& row, const SongInfoColumn& column)
{
    const QString& value = row.*column.value;
    if (column.value == &PCMusicInfo::musicTrackNumber && !value.isEmpty() && !row.musicTrackCount.isEmpty())
        return value + QLatin1Char('/') + row.musicTrackCount;
    return value;
}

// A "match" cell reads and writes its row through the data source: it
// shows the chosen item's title (or the source's text), edits the item's
// index.
class SongInfoMatchItem : public QTableWidgetItem
{
public:
    explicit SongInfoMatchItem(QVSongInfoDataSource* dataSource)
        : m_dataSource(dataSource)
    {
    }

    QVariant data(int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
            return QTableWidgetItem::data(role);
        const QVariant value = m_dataSource->objectValueForMatch(row());
        if (role == Qt::EditRole || value.typeId() != QMetaType::Int)
            return value;
        return QVSongInfoDataSource::matchTitles().value(value.toInt());
    }

    void setData(int role, const QVariant& value) override
    {
        if (role != Qt::EditRole && role != Qt::DisplayRole) {
            QTableWidgetItem::setData(role, value);
            return;
        }
        bool isNumber = false;
        const int item = value.toInt(&isNumber);
        if (isNumber)
            m_dataSource->setMatchValue(row(), item);
    }

private:
    QVSongInfoDataSource* m_dataSource;
};

const int kMatchColumn = int(std::size(kSongInfoColumns));

} // namespace

int PCSongInfoTable::matchColumn()
{
    return kMatchColumn;
}

QTableWidget* PCSongInfoTable::makeTable(QVSongInfoDataSource* dataSource, QWidget* parent)
{
    const Songs rows = dataSource->musicContents();
    QTableWidget* table = fillTable(rows, parent);
    // Edits go through the data source, which keeps the dialog's lists.
    QObject::connect(table, &QTableWidget::itemChanged, table, [dataSource](QTableWidgetItem* item) {
        if (item->column() < 0 || item->column() >= kMatchColumn)
            return;
        dataSource->setObjectValue(item->row(), QString::fromLatin1(kSongInfoColumns[item->column()].identifier),
                                   item->text());
    });
    table->insertColumn(kMatchColumn);
    table->setHorizontalHeaderItem(
        kMatchColumn, new QTableWidgetItem(OBLLocalization::localizedString(QStringLiteral("Music_Dialog_Match"))));
    table->verticalHeader()->setDefaultSectionSize(int(QVSongInfoUIConfigure::heightOfRow(0)));
    table->setItemDelegateForColumn(kMatchColumn, new QVSongInfoUIConfigure(dataSource, table));
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    const QSignalBlocker quiet(table);
    for (int line = 0; line < rows.size(); ++line)
        table->setItem(line, kMatchColumn, new SongInfoMatchItem(dataSource));
    // A choice of the match column changes the row's values: the cells show
    // them again, without writing them back.
    QObject::connect(dataSource, &QVSongInfoDataSource::rowChanged, table, [table, rows](int line) {
        if (line < 0 || line >= rows.size() || line >= table->rowCount())
            return;
        const QSignalBlocker refilling(table);
        for (int column = 0; column < kMatchColumn; ++column) {
            if (QTableWidgetItem* item = table->item(line, column))
                item->setText(cellText(*rows[line], kSongInfoColumns[column]));
        }
        table->viewport()->update();
    });
    return table;
}

QTableWidget* PCSongInfoTable::makeTable(const Songs& rows, QWidget* parent)
{
    QTableWidget* table = fillTable(rows, parent);
    // Connected after filling, so that only the user's edits reach the rows.
    QObject::connect(table, &QTableWidget::itemChanged, table, [rows](QTableWidgetItem* item) {
        if (item->row() < 0 || item->row() >= rows.size() || item->column() < 0 || item->column() >= kMatchColumn)
            return;
        (*rows[item->row()]).*kSongInfoColumns[item->column()].value = item->text();
    });
    return table;
}

QTableWidget* PCSongInfoTable::fillTable(const Songs& rows, QWidget* parent)
{
    const int columns = int(std::size(kSongInfoColumns));
    auto* table = new QTableWidget(int(rows.size()), columns, parent);
    table->setObjectName(QStringLiteral("songs"));
    QStringList titles;
    for (const SongInfoColumn& column : kSongInfoColumns)
        titles.append(OBLLocalization::localizedString(QString::fromLatin1(column.titleKey), {},
                                                       QString::fromLatin1(column.titleKey)));
    table->setHorizontalHeaderLabels(titles);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < columns; ++column) {
        if (kSongInfoColumns[column].width > 0)
            table->horizontalHeader()->resizeSection(column, kSongInfoColumns[column].width);
    }
    for (int line = 0; line < rows.size(); ++line) {
        for (int column = 0; column < columns; ++column)
            table->setItem(line, column, new QTableWidgetItem(cellText(*rows[line], kSongInfoColumns[column])));
    }
    return table;
}

bool PCSongInfoTable::isChanged(const PCMusicInfo& row)
{
    return row.musicName != row.musicOriginalName || row.musicAlbum != row.musicOriginalAlbum ||
           row.musicArtist != row.musicOriginalArtist || row.musicGenre != row.musicOriginalGenre ||
           row.musicTrackNumber != row.musicOriginalTrackNumber || !row.musicTrackCount.isEmpty() ||
           row.musicYear != row.musicOriginalYear;
}

PCSongInfoTable::Songs PCSongInfoTable::changedRows(const Songs& rows)
{
    Songs changed;
    for (const auto& row : rows) {
        if (row && isChanged(*row))
            changed.append(row);
    }
    return changed;
}
