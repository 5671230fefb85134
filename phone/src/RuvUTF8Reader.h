#pragma once
// Reads UTF-8 text lines from a platform byte stream it does not own. Any
// run of CR and LF bytes ends one line, so blank lines are skipped; one
// byte of look-ahead is kept between calls.
//
//   zuza::storage::FileInputStream in(file);
//   RuvUTF8Reader reader(in);
//   while (std::unique_ptr<zuza::base::String> line = reader.readLine())
//       ...
#include <cstdint>
#include <memory>

namespace zuza::base {
class String;
}
namespace zuza::storage {
class InputStream;
}

namespace com_pavex_ruv {

class RuvUTF8Reader {
public:
    explicit RuvUTF8Reader(zuza::storage::InputStream& stream) : stream(stream) {}
    virtual ~RuvUTF8Reader() = default;
    RuvUTF8Reader(const RuvUTF8Reader&) = delete;
    RuvUTF8Reader& operator=(const RuvUTF8Reader&) = delete;

    // The next line without its line end; empty when no line is left.
    std::unique_ptr<zuza::base::String> readLine();
    // Closes the stream.
    void close();

private:
    zuza::storage::InputStream& stream;
    int16_t heldBackByte = -1;
};

} // namespace com_pavex_ruv
