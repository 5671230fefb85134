#pragma once
// Reads UTF-8 text lines from a platform byte stream it does not own. Any
// run of CR and LF bytes ends one line, so blank lines are skipped. The
// stream is read in blocks; what a block holds past a line waits for the
// next call.
//
//   zuza::storage::FileInputStream in(file);
//   RuvUTF8Reader reader(in);
//   while (std::unique_ptr<zuza::base::String> line = reader.readLine())
//       ...
#include <zuza/base/ByteArray.h>

#include <memory>
#include <string>

namespace zuza::base {
class String;
}
namespace zuza::storage {
class InputStream;
}

namespace com_pavex_ruv {

class RuvUTF8Reader {
public:
    explicit RuvUTF8Reader(zuza::storage::InputStream& stream);
    virtual ~RuvUTF8Reader() = default;
    RuvUTF8Reader(const RuvUTF8Reader&) = delete;
    RuvUTF8Reader& operator=(const RuvUTF8Reader&) = delete;

    // The next line without its line end; empty when no line is left.
    std::unique_ptr<zuza::base::String> readLine();
    // The same into a text the caller keeps from line to line; false when
    // no line is left.
    bool readLine(std::string& line);
    // Closes the stream.
    void close();

private:
    // The next byte, or -1 at the end of the stream.
    int nextByte();

    zuza::storage::InputStream& stream;
    zuza::base::ByteArray block;
    int next = 0;
    int filled = 0;
    bool ended = false;
};

} // namespace com_pavex_ruv
