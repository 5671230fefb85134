#pragma once
// The file layer our connections open their databases through: the system's
// own, except that a write-ahead log's frames reach the file a transaction at
// a time. SQLite writes each frame as two writes, its header and its page,
// and a save of a few records is a dozen frames: two dozen system calls, each
// touching the log's pages anew. Here the frames are kept in order in memory
// and written in one call when the commit's frame is written (before SQLite
// makes the commit visible to any reader, and with that write's own result),
// or sooner: before any read, sync, size or truncation of the log, when a
// write does not follow the last one, and when a megabyte is held. Frames of
// a transaction that does not commit are written as SQLite would have
// written them. Nothing else changes: the database file, its shared memory
// and its locks are the system's own.

namespace VLWalWrites {

// The name to open a connection with; registered on the first call.
const char* vfsName();

} // namespace VLWalWrites
