#pragma once
// The song-information dialogs the media operations open. They are windows
// and live with the pages; the operations reach them through this seam,
// which the dialogs' own floor registers as the program's library loads.
// Main thread only.
#include <QList>

#include <memory>
#include <optional>

struct PCMusicInfo;

// An open dialog of the live window, as the operation that opened it reads
// it once the user has closed it.
class QVSongInfoDialog
{
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    virtual ~QVSongInfoDialog() = default;

    // Whether the user closed it with Save.
    virtual bool isSaved() const = 0;
    // The rows whose tags are to be written.
    virtual Songs updatedMusicArray() const = 0;
    // The rows the user changed or took a match for.
    virtual Songs chagedMusicArray() const = 0;
};

class QVSongInfoDialogs
{
public:
    using Songs = QVSongInfoDialog::Songs;

    // The dialogs' answer; null only in a program built without the pages.
    static QVSongInfoDialogs* shared();
    static void setShared(QVSongInfoDialogs* dialogs);

    // The live window's dialog over the rows, made but not shown, so that the
    // caller keeps it before it runs.
    virtual std::shared_ptr<QVSongInfoDialog> makeSongInfoDialog(const Songs& rows) = 0;
    // Runs a dialog this seam made; Save hands it back to the operations.
    virtual void runModal(const std::shared_ptr<QVSongInfoDialog>& dialog) = 0;
    // The older window's dialog over a group's rows, run to its end: the
    // rows it updated when the user saved, nothing otherwise.
    virtual std::optional<Songs> runGroupSongInfo(const Songs& rows) = 0;

protected:
    QVSongInfoDialogs() = default;
    ~QVSongInfoDialogs() = default;
};
