#pragma once
// An open file whose bytes a response sends straight from the file. Whoever
// holds the handle keeps the descriptor open: bytes queued on a connection
// are read only when they leave, possibly after the service has returned,
// and must never come from another file that reused the number.
#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace com_pavex_ruv::http {

class OpenFile {
public:
    // A handle of its own on the file behind `descriptor`; null when the
    // descriptor cannot be duplicated.
    static boost::shared_ptr<OpenFile> duplicate(int descriptor);

    explicit OpenFile(int descriptor) : descriptor(descriptor) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int get() const { return descriptor; }
    // The file's size now (it may change while it is sent); -1 on failure.
    int64_t size() const;

private:
    const int descriptor;
};

using OpenFilePtr = boost::shared_ptr<OpenFile>;

} // namespace com_pavex_ruv::http
