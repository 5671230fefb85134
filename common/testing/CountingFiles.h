#pragma once
// For the phone's and the desktop's tests alike: SQLite's file layer with
// every flush of a file counted, to show that a write waits for no flush of
// the disk.
#include <sqlite3.h>

#include <atomic>

namespace orbilo_testing {

// The system's file layer of SQLite with every flush of a file counted: a
// file opened through it keeps the real layer's file behind its own and
// passes every call on.
class CountingFiles {
public:
    static CountingFiles& instance()
    {
        // Lives as long as the process: connections kept open after a
        // test still go through it.
        static CountingFiles* files = new CountingFiles;
        return *files;
    }
    bool makeDefault() { return real && sqlite3_vfs_register(&layer, 1) == SQLITE_OK; }
    void restore() { sqlite3_vfs_unregister(&layer); }
    std::atomic<int> syncs{0};

private:
    struct File {
        sqlite3_file base;
        const sqlite3_io_methods* realMethods;
        sqlite3_file* realFile() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    CountingFiles()
    {
        real = sqlite3_vfs_find(nullptr);
        if (!real)
            return;
        layer = *real;
        layer.zName = "counting-flushes";
        layer.szOsFile = int(sizeof(File)) + real->szOsFile;
        layer.pAppData = this;
        layer.xOpen = open;
        methods.iVersion = 3;
        methods.xClose = [](sqlite3_file* f) {
            File* file = of(f);
            const int result = file->realMethods->xClose(file->realFile());
            file->base.pMethods = nullptr;
            return result;
        };
        methods.xRead = [](sqlite3_file* f, void* data, int size, sqlite3_int64 at) {
            return of(f)->realMethods->xRead(of(f)->realFile(), data, size, at);
        };
        methods.xWrite = [](sqlite3_file* f, const void* data, int size, sqlite3_int64 at) {
            return of(f)->realMethods->xWrite(of(f)->realFile(), data, size, at);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return of(f)->realMethods->xTruncate(of(f)->realFile(), size);
        };
        methods.xSync = [](sqlite3_file* f, int flags) {
            ++instance().syncs;
            return of(f)->realMethods->xSync(of(f)->realFile(), flags);
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return of(f)->realMethods->xFileSize(of(f)->realFile(), size);
        };
        methods.xLock = [](sqlite3_file* f, int level) { return of(f)->realMethods->xLock(of(f)->realFile(), level); };
        methods.xUnlock = [](sqlite3_file* f, int level) {
            return of(f)->realMethods->xUnlock(of(f)->realFile(), level);
        };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return of(f)->realMethods->xCheckReservedLock(of(f)->realFile(), out);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* argument) {
            return of(f)->realMethods->xFileControl(of(f)->realFile(), op, argument);
        };
        methods.xSectorSize = [](sqlite3_file* f) { return of(f)->realMethods->xSectorSize(of(f)->realFile()); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return of(f)->realMethods->xDeviceCharacteristics(of(f)->realFile());
        };
        methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** memory) {
            return of(f)->realMethods->xShmMap(of(f)->realFile(), region, size, extend, memory);
        };
        methods.xShmLock = [](sqlite3_file* f, int offset, int count, int flags) {
            return of(f)->realMethods->xShmLock(of(f)->realFile(), offset, count, flags);
        };
        methods.xShmBarrier = [](sqlite3_file* f) { of(f)->realMethods->xShmBarrier(of(f)->realFile()); };
        methods.xShmUnmap = [](sqlite3_file* f, int remove) {
            return of(f)->realMethods->xShmUnmap(of(f)->realFile(), remove);
        };
        methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int size, void** pages) {
            return of(f)->realMethods->xFetch(of(f)->realFile(), at, size, pages);
        };
        methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* pages) {
            return of(f)->realMethods->xUnfetch(of(f)->realFile(), at, pages);
        };
    }

    static File* of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* self = static_cast<CountingFiles*>(vfs->pAppData);
        File* file = of(f);
        file->base.pMethods = nullptr;
        const int result = self->real->xOpen(self->real, name, file->realFile(), flags, outFlags);
        file->realMethods = file->realFile()->pMethods;
        if (file->realMethods)
            file->base.pMethods = &self->methods;
        return result;
    }

    sqlite3_vfs* real = nullptr;
    sqlite3_vfs layer{};
    sqlite3_io_methods methods{};
};

} // namespace orbilo_testing
