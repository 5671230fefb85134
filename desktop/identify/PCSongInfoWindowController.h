#pragma once
// The older song-information window of the classic pages: the songs' values,
// editable, with OK and Cancel, run application-modal under the key
// "PCSongInfoWindowController".
#include <QList>

#include <memory>

struct PCMusicInfo;

class PCSongInfoWindowController
{
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    PCSongInfoWindowController() = default;

    void setSongsArray(Songs rows) { m_rows = std::move(rows); }
    const Songs& songsArray() const { return m_rows; }
    // Centred and modal; 1 for OK, 0 otherwise.
    int runModal();
    // The rows the user edited, to be written.
    Songs updatedMusicArray() const;

private:
    Songs m_rows;
};
