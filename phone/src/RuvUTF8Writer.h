#pragma once
// Writes texts and LF-ended lines as UTF-8 onto a platform byte stream it
// does not own. Nothing is buffered here; the write results are always true.
//
//   RuvUTF8Writer writer(out);
//   writer.writeLine("#EXTM3U");
//   writer.flush();
namespace zuza::base {
class String;
}
namespace zuza::storage {
class OutputStream;
}

namespace com_pavex_ruv {

class RuvUTF8Writer {
public:
    explicit RuvUTF8Writer(zuza::storage::OutputStream& stream) : stream(stream) {}
    virtual ~RuvUTF8Writer() = default;
    RuvUTF8Writer(const RuvUTF8Writer&) = delete;
    RuvUTF8Writer& operator=(const RuvUTF8Writer&) = delete;

    // The text's UTF-8 bytes in one write.
    bool write(const zuza::base::String& text);
    // The text, then LF (never CR).
    bool writeLine(const zuza::base::String& text);
    bool newLine();
    void flush();
    void close();

private:
    zuza::storage::OutputStream& stream;
};

} // namespace com_pavex_ruv
