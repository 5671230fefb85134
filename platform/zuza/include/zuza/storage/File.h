#pragma once
// A phone path ("/sdcard/Music/a.mp3") and the file-system operations on it,
// as an application on the phone may do them: they reach the storage volumes
// (the phone root's "storage" folder, the volumes of the volumes file) and
// the download cache ("/cache"), never the phone's own state ("/data",
// "/system", the root's marker file). Every operation finds its path anew,
// beneath the phone root in the kernel (see PhoneRoot::locate), so a path
// that leads out of the root or out of reach, through ".." or a symbolic
// link (dangling ones included), whenever it was planted, reaches nothing:
// such a File does not exist and every change of it fails. A change (create,
// delete, rename, write) needs a place inside a volume, not a volume itself.
// Nothing here removes a folder with its content.
#include <zuza/base/Array.h>
#include <zuza/base/String.h>
#include <zuza/system/PhoneRoot.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zuza::storage {

class File {
public:
    // Large blocks straight from the system, and back to it when freed: the
    // allocator would keep the last large block of every thread for good.
    template <typename T>
    struct LargeBlockAllocator {
        using value_type = T;
        static constexpr size_t kLargeBytes = 256 * 1024;
        LargeBlockAllocator() = default;
        template <typename U>
        LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
        {
        }
        T* allocate(size_t count);
        void deallocate(T* block, size_t count) noexcept;
        template <typename U>
        bool operator==(const LargeBlockAllocator<U>&) const noexcept
        {
            return true;
        }
    };

    // The names of a folder's entries, packed in one block: a listing of
    // tens of thousands of entries costs little more than its names' bytes.
    class NameList {
    public:
        size_t size() const { return starts.size(); }
        bool empty() const { return starts.empty(); }
        std::string_view operator[](size_t index) const { return std::string_view(bytes.data() + starts[index]); }
        // What the list holds, in bytes.
        size_t heldBytes() const { return bytes.capacity() + starts.capacity() * sizeof(uint32_t); }

    private:
        friend class File;
        // Each name followed by a zero byte, as listed.
        std::vector<char, LargeBlockAllocator<char>> bytes;
        // In name order.
        std::vector<uint32_t, LargeBlockAllocator<uint32_t>> starts;
    };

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
    // The names listFilesN would give, in its order, without a File for
    // each; false (errno set) when this is no readable folder.
    bool listNames(NameList& names) const;
    // This folder, found now and held open by the copy returned: the Files
    // made of it and a plain name (File(parent, name)) are looked at beneath
    // it, as the entries of a listing are, with no walk of their own. A
    // plain copy when this is no folder in reach.
    File heldOpen() const;
    // The file of the same folder under another plain name, looked at the
    // way this one is (beneath the listed or held folder, if any).
    File sibling(const base::String& name) const;

    // Platform side: the path on the host, links resolved; false when the
    // phone path reaches nothing.
    bool getHostPath(std::string& hostPath) const;
    // Platform side: opens the file with open(2) flags, beneath the root and
    // never through a link as the last element of a change; -1 (errno set)
    // when it reaches nothing.
    int openDescriptor(int flags) const;
    // Platform side: a File that reaches the whole phone root, for the
    // platform's own services (a provider's files under "/data").
    static File platformFile(const base::String& path);

private:
    bool locate(bool followLast, bool change, system::PhoneRoot::Location& location) const;
    // A path below the root (links resolved) is one this File may look at,
    // or change.
    bool inReach(const std::string& canonical, bool change) const;

    std::string phonePath;
    bool wholeRoot = false;
    // For an entry of a listing: the listed folder, held open (and in
    // reach), where the entry is looked at without a new walk.
    std::shared_ptr<const system::PhoneRoot::Location> listedIn;
    // For a folder made by heldOpen: itself, held open, for its entries.
    std::shared_ptr<const system::PhoneRoot::Location> heldFolder;
};

} // namespace zuza::storage
