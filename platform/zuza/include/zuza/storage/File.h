#pragma once
// A phone path ("/sdcard/Music/a.mp3") and the file-system operations on it.
// The path maps below the phone root (see system/PhoneRoot.h); a path that
// would lead out of the root, through ".." or a symbolic link (dangling ones
// included), maps nowhere: such a File does not exist and every change of it
// fails. Nothing here removes a folder with its content.
#include <zuza/base/Array.h>
#include <zuza/base/String.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zuza::storage {

class File {
public:
    explicit File(const base::String& path);
    File(const base::String& parent, const base::String& name);
    File(const File& parent, const base::String& name);
    File(const File& other) = default;
    File& operator=(const File& other) = default;
    virtual ~File() = default;

    bool exists() const;
    bool isFile() const;
    bool isDirectory() const;
    // The name starts with ".".
    bool isHidden() const;
    bool canRead() const;
    bool canWrite() const;
    // Bytes; 0 for a missing file.
    int64_t length() const;
    // Milliseconds since 1970-01-01 UTC; 0 for a missing file.
    int64_t lastModified() const;
    bool setLastModified(int64_t millis);

    // The last path element; "" for "/".
    base::String getName() const;
    // The phone path as given (normalised: no "." or ".." or doubled "/").
    base::String getPath() const;
    base::String getAbsolutePath() const;
    // The phone path with aliases ("/sdcard") and symbolic links resolved:
    // two paths that name the same file give the same text. The absolute
    // path when it maps nowhere.
    base::String getCanonicalPath() const;
    // The containing folder's phone path; "" for "/".
    base::String getParent() const;

    // False when something exists there already or its folder is missing.
    bool createNewFile();
    // A file, or an empty folder.
    bool deleteFile();
    bool mkdir();
    bool mkdirs();
    bool renameTo(const File& destination);

    // The entries of a folder (no "." or ".."), in name order; null when
    // this is no readable folder. The caller owns the array.
    base::Array<std::unique_ptr<File>>* listFilesN() const;

    // Platform side: the path on the host; false when the phone path maps
    // nowhere.
    bool getHostPath(std::string& hostPath) const;

private:
    File(std::string phonePath, std::string hostPath, bool mapped);
    void map();

    std::string phonePath;
    std::string hostPath;
    bool mapped = false;
};

} // namespace zuza::storage
