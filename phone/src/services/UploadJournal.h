#pragma once
// The file service's note of the temporary files its overwrites are
// writing. An overwrite goes to a hidden file beside its target
// (".NAME.UUID.part") that is renamed over the target once the whole body
// is in; a crash in between would leave it behind for good. Each one is
// noted here before it is made and held locked while it is written, so that
// a start after a crash removes exactly what a cut upload left: a file of
// that name form, of this user, named in a note, that no upload holds.
#include <cstddef>
#include <string>

namespace com_pavex_ruv {

class UploadJournal {
public:
    // The notes live in the package's private folder ("/data/data/PACKAGE").
    explicit UploadJournal(const std::string& packageName);

    // A new temporary name for a file of this name, and its token.
    static std::string temporaryNameFor(const std::string& name, std::string& token);
    // The name has the form of an upload's temporary file.
    static bool isTemporaryName(const std::string& name);

    // Notes the temporary file (its phone path) before it is made; false
    // when the note cannot be written.
    bool begin(const std::string& token, const std::string& temporaryPath);
    // The temporary file is gone (renamed or removed): the note goes too.
    void end(const std::string& token);
    // Marks the temporary file as being written for as long as `fd` (an
    // open descriptor of it) stays open.
    static bool hold(int fd);
    // A temporary file being written by this process now.
    static bool isLive(const std::string& name);

    // Removes what cut uploads left; the number of files removed.
    size_t removeLeftovers();

private:
    std::string folder;
};

} // namespace com_pavex_ruv
