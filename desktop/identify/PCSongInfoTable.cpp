#include "PCSongInfoTable.h"

#include "OBLLocalization.h"
#include "PCMusicInfo.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

struct SongInfoColumn
{
    const char* titleKey;
    QString PCMusicInfo::*value;
};

const SongInfoColumn kSongInfoColumns[] = {
    {"Name", &PCMusicInfo::musicName},     {"Album", &PCMusicInfo::musicAlbum},
    {"Artist", &PCMusicInfo::musicArtist}, {"Genre", &PCMusicInfo::musicGenre},
    {"Track", &PCMusicInfo::musicTrackNumber},
};

} // namespace

QTableWidget* PCSongInfoTable::makeTable(const Songs& rows, QWidget* parent)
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
    for (int line = 0; line < rows.size(); ++line) {
        for (int column = 0; column < columns; ++column)
            table->setItem(line, column, new QTableWidgetItem((*rows[line]).*kSongInfoColumns[column].value));
    }
    // Connected after filling, so that only the user's edits reach the rows.
    QObject::connect(table, &QTableWidget::itemChanged, table, [rows](QTableWidgetItem* item) {
        if (item->row() < 0 || item->row() >= rows.size() || item->column() < 0 ||
            item->column() >= int(std::size(kSongInfoColumns)))
            return;
        (*rows[item->row()]).*kSongInfoColumns[item->column()].value = item->text();
    });
    return table;
}

bool PCSongInfoTable::isChanged(const PCMusicInfo& row)
{
    return row.musicName != row.musicOriginalName || row.musicAlbum != row.musicOriginalAlbum ||
           row.musicArtist != row.musicOriginalArtist || row.musicGenre != row.musicOriginalGenre ||
           row.musicTrackNumber != row.musicOriginalTrackNumber;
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
