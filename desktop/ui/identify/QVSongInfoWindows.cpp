// The song-information dialogs behind the media operations' seam: the live
// window's dialog and the older window's, made and run here so that the
// operations never include a window.
#include "OBLViewController.h"
#include "PCSongInfoWindowController.h"
#include "QVSongInfoDialogs.h"
#include "QVSongInfoViewController.h"

namespace {

class QVSongInfoWindows final : public QVSongInfoDialogs
{
public:
    std::shared_ptr<QVSongInfoDialog> makeSongInfoDialog(const Songs& rows) override
    {
        const auto dialog = OBLViewController::make<QVSongInfoViewController>();
        dialog->setSongInfoArray(rows);
        return dialog;
    }

    void runModal(const std::shared_ptr<QVSongInfoDialog>& dialog) override
    {
        if (const auto window = std::dynamic_pointer_cast<QVSongInfoViewController>(dialog))
            QVSongInfoViewController::runModal(window);
    }

    std::optional<Songs> runGroupSongInfo(const Songs& rows) override
    {
        PCSongInfoWindowController window;
        window.setSongsArray(rows);
        if (window.runModal() != 1)
            return std::nullopt;
        return window.updatedMusicArray();
    }
};

QVSongInfoWindows songInfoWindows;
// Registered as the library loads, as the shell registers its own answer:
// every caller of the media operations finds the dialogs, tests included.
[[maybe_unused]] const bool songInfoWindowsRegistered = (QVSongInfoDialogs::setShared(&songInfoWindows), true);

} // namespace
