// An iTunes library file's bytes, of either form whatever its name says, as
// the library scan's import reads them: the bounded reader, then the track
// paths the import takes and the playlists it offers. Each ends with a
// value or an error; a path is a local absolute one, a playlist's song
// count is no more than the values read.
#include "PCITunesLibraryHelper.h"
#include "PropertyListReader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<QVariant> library = PropertyListReader::read(bytes, &error);
    if (!library) {
        check(!error.isEmpty());
        return 0;
    }
    const std::optional<QStringList> paths = PCITunesLibraryHelper::trackPaths(*library, &error);
    if (!paths) {
        check(!error.isEmpty());
    } else {
        check(paths->size() <= bytes.size());
        for (const QString& path : *paths)
            check(path.startsWith(u'/'));
    }
    const std::optional<QVariantMap> dictionary =
        library->typeId() == QMetaType::QVariantMap ? std::optional<QVariantMap>(library->toMap()) : std::nullopt;
    const qint64 budget = PropertyListReader::valueBudget(bytes.size());
    for (const PCPlaylistNode& node : PCITunesLibraryHelper::iTunesPlaylists(dictionary))
        check(node.playlistSongNumber() >= 0 && node.playlistSongNumber() <= budget);
    return 0;
}
