#include "VLWalWrites.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <new>
#include <vector>

namespace {

// SQLite writes a frame as its 24-byte header, then its page; the header's
// second word is the database's size after a commit, and zero in the other
// frames of a transaction.
constexpr int frameHeaderSize = 24;
constexpr int smallestPage = 512;
// The system's layer writes at most 128 KiB less a byte in one call: what
// is held stays below it.
constexpr size_t heldLimit = 120 * 1024;

sqlite3_vfs* systemVfs = nullptr;

struct Held
{
    std::vector<char> bytes;
    sqlite3_int64 at = 0;
    // Where the last write through this file ended; -1 before the first.
    sqlite3_int64 end = -1;
    // Nothing is held: every write goes to the file at once.
    bool direct = false;
    // A header is held and its page is to follow.
    bool headerHeld = false;
    bool commitFrame = false;
};

struct MainFile;

// Ours in front, the system's file right behind it in the same block.
struct Wrapped
{
    sqlite3_file base;
    sqlite3_file* real;
};

// A log file.
struct LogFile
{
    Wrapped wrapped;
    Held* held;
    MainFile* main;
};

// A database file: its shared-memory locks tell when its connection's write
// transaction ends.
struct MainFile
{
    Wrapped wrapped;
    LogFile* log;
    // Its key among the open files; null when not known there.
    const char* name;
};

LogFile* logOf(sqlite3_file* file)
{
    return reinterpret_cast<LogFile*>(file);
}

MainFile* mainOf(sqlite3_file* file)
{
    return reinterpret_cast<MainFile*>(file);
}

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<Wrapped*>(file)->real;
}

const sqlite3_io_methods& realMethods(sqlite3_file* file)
{
    return *realOf(file)->pMethods;
}

// A connection's database file by the name SQLite opened it with: the log's
// name is kept in the same block, and leads back to that very name.
std::mutex openFilesLock;
std::unordered_map<const char*, MainFile*>& openMainFiles()
{
    static std::unordered_map<const char*, MainFile*> files;
    return files;
}

constexpr size_t fileBlock()
{
    return std::max(sizeof(LogFile), sizeof(MainFile));
}

// What the system's file does, for either kind.
int passRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    return realMethods(file).xRead(realOf(file), data, amount, offset);
}
int passWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    return realMethods(file).xWrite(realOf(file), data, amount, offset);
}
int passTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    return realMethods(file).xTruncate(realOf(file), size);
}
int passSync(sqlite3_file* file, int flags)
{
    return realMethods(file).xSync(realOf(file), flags);
}
int passFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return realMethods(file).xFileSize(realOf(file), size);
}
int passLock(sqlite3_file* file, int level)
{
    return realMethods(file).xLock(realOf(file), level);
}
int passUnlock(sqlite3_file* file, int level)
{
    return realMethods(file).xUnlock(realOf(file), level);
}
int passCheckReservedLock(sqlite3_file* file, int* reserved)
{
    return realMethods(file).xCheckReservedLock(realOf(file), reserved);
}
int passFileControl(sqlite3_file* file, int operation, void* argument)
{
    return realMethods(file).xFileControl(realOf(file), operation, argument);
}
int passSectorSize(sqlite3_file* file)
{
    return realMethods(file).xSectorSize(realOf(file));
}
int passDeviceCharacteristics(sqlite3_file* file)
{
    return realMethods(file).xDeviceCharacteristics(realOf(file));
}
int passShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    return realMethods(file).iVersion >= 2 ? realMethods(file).xShmMap(realOf(file), region, size, extend, memory)
                                           : SQLITE_IOERR_SHMMAP;
}
int passShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return realMethods(file).iVersion >= 2 ? realMethods(file).xShmLock(realOf(file), offset, count, flags)
                                           : SQLITE_IOERR_SHMLOCK;
}
void passShmBarrier(sqlite3_file* file)
{
    if (realMethods(file).iVersion >= 2)
        realMethods(file).xShmBarrier(realOf(file));
}
int passShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return realMethods(file).iVersion >= 2 ? realMethods(file).xShmUnmap(realOf(file), deleteFlag) : SQLITE_OK;
}
int passFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    *pointer = nullptr;
    return realMethods(file).iVersion >= 3 ? realMethods(file).xFetch(realOf(file), offset, amount, pointer)
                                           : SQLITE_OK;
}
int passUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer)
{
    return realMethods(file).iVersion >= 3 ? realMethods(file).xUnfetch(realOf(file), offset, pointer) : SQLITE_OK;
}

int writeHeld(LogFile* log)
{
    Held& held = *log->held;
    held.headerHeld = false;
    held.commitFrame = false;
    if (held.bytes.empty())
        return SQLITE_OK;
    const int code = passWrite(&log->wrapped.base, held.bytes.data(), int(held.bytes.size()), held.at);
    held.bytes.clear();
    return code;
}

int logWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    LogFile* log = logOf(file);
    Held& held = *log->held;
    if (held.direct)
        return passWrite(file, data, amount, offset);
    // Only frames appended one after the other are held: a header written
    // anywhere else (SQLite rewrites the checksums of frames a transaction
    // wrote twice, after its commit's frame) goes to the file at once.
    const bool follows = offset == held.end;
    held.end = offset + amount;
    const auto hold = [&] {
        if (held.bytes.size() + size_t(amount) > heldLimit)
            return false;
        if (held.bytes.empty())
            held.at = offset;
        const size_t from = held.bytes.size();
        held.bytes.resize(from + size_t(amount));
        std::memcpy(held.bytes.data() + from, data, size_t(amount));
        return true;
    };
    if (follows && !held.headerHeld && amount == frameHeaderSize) {
        const auto* header = static_cast<const unsigned char*>(data);
        if (!hold()) {
            // Full: what is held goes first, and a new batch starts here.
            const int code = writeHeld(log);
            if (code != SQLITE_OK)
                return code;
            hold();
        }
        held.headerHeld = true;
        held.commitFrame = (header[4] | header[5] | header[6] | header[7]) != 0;
        return SQLITE_OK;
    }
    if (follows && held.headerHeld && amount >= smallestPage && hold()) {
        held.headerHeld = false;
        // A commit's last frame: in the file before SQLite tells any reader
        // of the commit, and a failure fails the commit.
        return held.commitFrame ? writeHeld(log) : SQLITE_OK;
    }
    // Anything else is written as it comes, after what is held.
    const int code = writeHeld(log);
    return code != SQLITE_OK ? code : passWrite(file, data, amount, offset);
}

int logClose(sqlite3_file* file)
{
    LogFile* log = logOf(file);
    const int written = writeHeld(log);
    {
        const std::scoped_lock lock(openFilesLock);
        if (log->main)
            log->main->log = nullptr;
    }
    delete log->held;
    log->held = nullptr;
    const int closed = realMethods(file).xClose(realOf(file));
    return written != SQLITE_OK ? written : closed;
}

// Reads, syncs, sizes and the like of the log find what is held in the file.
int logRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    const int code = writeHeld(logOf(file));
    return code != SQLITE_OK ? code : passRead(file, data, amount, offset);
}
int logTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    const int code = writeHeld(logOf(file));
    return code != SQLITE_OK ? code : passTruncate(file, size);
}
int logSync(sqlite3_file* file, int flags)
{
    const int code = writeHeld(logOf(file));
    return code != SQLITE_OK ? code : passSync(file, flags);
}
int logFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    const int code = writeHeld(logOf(file));
    return code != SQLITE_OK ? code : passFileSize(file, size);
}
int logFileControl(sqlite3_file* file, int operation, void* argument)
{
    const int code = writeHeld(logOf(file));
    return code != SQLITE_OK ? code : passFileControl(file, operation, argument);
}
int logFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    *pointer = nullptr;
    const int code = writeHeld(logOf(file));
    return code != SQLITE_OK ? code : passFetch(file, offset, amount, pointer);
}

const sqlite3_io_methods logMethods = {
    3,
    logClose,
    logRead,
    logWrite,
    logTruncate,
    logSync,
    logFileSize,
    passLock,
    passUnlock,
    passCheckReservedLock,
    logFileControl,
    passSectorSize,
    passDeviceCharacteristics,
    passShmMap,
    passShmLock,
    passShmBarrier,
    passShmUnmap,
    logFetch,
    passUnfetch,
};

// What the connection's log holds goes to the file before any reader may be
// told of it, and at the latest when the connection's write transaction
// ends: a transaction rolled back leaves its frames where SQLite would have
// left them, and never writes them later over another connection's.
void writeHeldLog(MainFile* main)
{
    if (main->log)
        writeHeld(main->log);
}

int mainClose(sqlite3_file* file)
{
    MainFile* main = mainOf(file);
    {
        const std::scoped_lock lock(openFilesLock);
        const auto found = main->name ? openMainFiles().find(main->name) : openMainFiles().end();
        if (found != openMainFiles().end() && found->second == main)
            openMainFiles().erase(found);
        if (main->log)
            main->log->main = nullptr;
    }
    return realMethods(file).xClose(realOf(file));
}

int mainShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    // The write lock is the first of the shared memory's locks.
    if ((flags & SQLITE_SHM_UNLOCK) != 0 && offset == 0)
        writeHeldLog(mainOf(file));
    return passShmLock(file, offset, count, flags);
}

void mainShmBarrier(sqlite3_file* file)
{
    writeHeldLog(mainOf(file));
    passShmBarrier(file);
}

const sqlite3_io_methods mainMethods = {
    3,
    mainClose,
    passRead,
    passWrite,
    passTruncate,
    passSync,
    passFileSize,
    passLock,
    passUnlock,
    passCheckReservedLock,
    passFileControl,
    passSectorSize,
    passDeviceCharacteristics,
    passShmMap,
    mainShmLock,
    mainShmBarrier,
    passShmUnmap,
    passFetch,
    passUnfetch,
};

int openMain(sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    MainFile* main = mainOf(file);
    main->wrapped.base.pMethods = nullptr;
    main->wrapped.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + fileBlock());
    main->log = nullptr;
    main->name = nullptr;
    const int code = systemVfs->xOpen(systemVfs, name, main->wrapped.real, flags, outFlags);
    if (code != SQLITE_OK)
        return code;
    main->wrapped.base.pMethods = &mainMethods;
    if (name) {
        const std::scoped_lock lock(openFilesLock);
        openMainFiles()[name] = main;
        main->name = name;
    }
    return SQLITE_OK;
}

int openLog(sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    LogFile* log = logOf(file);
    log->wrapped.base.pMethods = nullptr;
    log->wrapped.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + fileBlock());
    log->held = nullptr;
    log->main = nullptr;
    const int code = systemVfs->xOpen(systemVfs, name, log->wrapped.real, flags, outFlags);
    if (code != SQLITE_OK)
        return code;
    log->held = new (std::nothrow) Held;
    if (!log->held) {
        realMethods(file).xClose(realOf(file));
        return SQLITE_NOMEM;
    }
    {
        const std::scoped_lock lock(openFilesLock);
        const auto found = openMainFiles().find(sqlite3_filename_database(name));
        if (found != openMainFiles().end() && !found->second->log) {
            log->main = found->second;
            found->second->log = log;
        }
    }
    // A log whose database file is not known here is written as it comes.
    log->held->direct = !log->main;
    log->wrapped.base.pMethods = &logMethods;
    return SQLITE_OK;
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if ((flags & SQLITE_OPEN_WAL) != 0)
        return openLog(name, file, flags, outFlags);
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0)
        return openMain(name, file, flags, outFlags);
    return systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncFolder)
{
    return systemVfs->xDelete(systemVfs, name, syncFolder);
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return systemVfs->xAccess(systemVfs, name, flags, result);
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return systemVfs->xFullPathname(systemVfs, name, size, out);
}

void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return systemVfs->xDlOpen(systemVfs, name);
}

void vfsDlError(sqlite3_vfs*, int size, char* message)
{
    systemVfs->xDlError(systemVfs, size, message);
}

void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return systemVfs->xDlSym(systemVfs, handle, symbol);
}

void vfsDlClose(sqlite3_vfs*, void* handle)
{
    systemVfs->xDlClose(systemVfs, handle);
}

int vfsRandomness(sqlite3_vfs*, int size, char* out)
{
    return systemVfs->xRandomness(systemVfs, size, out);
}

int vfsSleep(sqlite3_vfs*, int microseconds)
{
    return systemVfs->xSleep(systemVfs, microseconds);
}

int vfsCurrentTime(sqlite3_vfs*, double* now)
{
    return systemVfs->xCurrentTime(systemVfs, now);
}

int vfsGetLastError(sqlite3_vfs*, int size, char* out)
{
    return systemVfs->xGetLastError ? systemVfs->xGetLastError(systemVfs, size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return systemVfs->xCurrentTimeInt64(systemVfs, now);
}

} // namespace

const char* VLWalWrites::vfsName()
{
    static sqlite3_vfs vfs;
    static std::once_flag once;
    std::call_once(once, [] {
        systemVfs = sqlite3_vfs_find(nullptr);
        vfs = sqlite3_vfs{};
        // Version 2: the system calls a version 3 layer may replace are the
        // system's own layer's business.
        vfs.iVersion = 2;
        vfs.szOsFile = int(fileBlock()) + systemVfs->szOsFile;
        vfs.mxPathname = systemVfs->mxPathname;
        vfs.zName = "vl-wal-writes";
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
            vfs.zName = nullptr;
    });
    return vfs.zName;
}
