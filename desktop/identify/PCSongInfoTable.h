#pragma once
// The editable table both song-information dialogs show: one line per row,
// name, album, artist, genre and track number in their columns. An edit
// goes straight into its row.
#include <QList>

#include <memory>

struct PCMusicInfo;
class QTableWidget;
class QWidget;

class PCSongInfoTable
{
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    // A table widget (object name "songs") over the rows, owned by parent.
    static QTableWidget* makeTable(const Songs& rows, QWidget* parent);
    // Whether any of the five values differs from what the row was made with.
    static bool isChanged(const PCMusicInfo& row);
    static Songs changedRows(const Songs& rows);
};
