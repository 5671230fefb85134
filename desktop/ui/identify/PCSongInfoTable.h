#pragma once
// The editable table both song-information dialogs show: one line per row,
// name, album, artist, genre, track number (with its total when one was
// typed, "2/3") and year in their columns. An edit goes straight into its
// row. Given the dialog's data source, a last column, "match", offers an identified row the choice between its current
// tags and the best match.
#include <QList>

#include <memory>

struct PCMusicInfo;
class QTableWidget;
class QVSongInfoDataSource;
class QWidget;

class PCSongInfoTable
{
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    // A table widget (object name "songs") over the rows, owned by parent.
    static QTableWidget* makeTable(const Songs& rows, QWidget* parent);
    // The table over the data source's rows, with the "match" column.
    static QTableWidget* makeTable(QVSongInfoDataSource* dataSource, QWidget* parent);
    // The match column's index in a table made with a data source.
    static int matchColumn();
    // Whether any of the values differs from what the row was made with.
    static bool isChanged(const PCMusicInfo& row);
    static Songs changedRows(const Songs& rows);

private:
    // The table over the rows' values, before any edit is connected.
    static QTableWidget* fillTable(const Songs& rows, QWidget* parent);
};
