#pragma once
// The file service's note of the temporary files its overwrites are
// writing. An overwrite goes to a hidden file beside its target
// (".NAME.UUID.part") that is renamed over the target once the whole body
// is in; a crash in between would leave it behind for good. Each one is
// noted here before it is made and held locked while it is written, so that
// a start after a crash removes exactly what a cut upload left: a file of
// that name form, of this user, named in a note, that no upload holds.
//
// The temporary file is made, renamed and removed in its folder held open,
// so a folder renamed meanwhile cannot leave it behind; a note goes only
// once its file is gone, so a removal that failed is tried again by the
// next start and by the next overwrite of the same name.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zuza::storage {
class File;
}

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
    // The temporary file could not be removed: it is no longer being
    // written, and its note stays for a later removal.
    void abandon(const std::string& token);
    // Marks the temporary file as being written for as long as `fd` (an
    // open descriptor of it) stays open.
    static bool hold(int fd);
    // A temporary file being written by this process now.
    static bool isLive(const std::string& name);
    // A temporary file being written, or one a note still names: no file of
    // the phone's, so listings leave it out. A listing asks of every name:
    // one of another form costs no copy.
    bool isPending(std::string_view name) const;

    // Removes what cut uploads left; the number of files removed.
    size_t removeLeftovers();
    // The same for the leftovers of overwrites of `name` in `folderPath`.
    size_t removeLeftoversOf(const std::string& folderPath, const std::string& name);

    // One overwrite's temporary file: made in the target's folder, which is
    // held open while the body is written, and at the end either renamed
    // over the target in that same folder or removed from it.
    class Overwrite {
    public:
        Overwrite(UploadJournal& journal, const zuza::storage::File& target);
        // Removes the temporary file unless it took the target's place.
        ~Overwrite();
        Overwrite(const Overwrite&) = delete;
        Overwrite& operator=(const Overwrite&) = delete;

        // The temporary file, open for writing; the caller owns it from now
        // on. -1 when it could not be made (errno says why).
        int takeDescriptor();
        // Renames the temporary file over the target. False when that
        // failed, or when the folder is no longer where the target's path
        // leads (it was renamed or replaced while the body came): the
        // upload then fails and the temporary file goes with this object.
        bool replaceTarget();

    private:
        UploadJournal& journal;
        std::string folderPath;
        std::string targetName;
        std::string token;
        std::string temporaryName;
        int folder = -1;
        int descriptor = -1;
        int openError = 0;
        bool noted = false;
        bool replaced = false;
    };

private:
    // Removes the leftovers of the notes in the folder whose path `wanted`
    // takes.
    static size_t sweep(const std::string& notesFolder, const std::function<bool(const std::string&)>& wanted);

    std::string folder;
};

} // namespace com_pavex_ruv
