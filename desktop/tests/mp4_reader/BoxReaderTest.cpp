// Byte streams, the box reader and the text conversion.
#include "Mp4TestSupport.h"
#include "lib4pm_text.h"

#include <gtest/gtest.h>

using namespace mp4test;
using namespace lib4pm;

namespace {

std::string scan_error(const bytes& data)
{
    mp4file file;
    return open_error(file, data);
}

} // namespace

TEST(BoxReader, headerFaultsAndQuietEnds)
{
    const bytes moov = box("moov", {mvhd(1000, 1000)});
    bytes zero_size = moov;
    put32(zero_size, 0);
    put(zero_size, "free");
    bytes child_too_big = box("moov", {mvhd(1000, 1000), u32s({100}), text("free")});
    bytes big64 = box("moov", {mvhd(1000, 1000), u32s({1}), text("free"), bytes{0, 0, 0, 0, 0, 0, 1, 0}});
    bytes seven_left = moov;
    seven_left.insert(seven_left.end(), 7, 0x41);
    bytes control_type = moov;
    put32(control_type, 8);
    put(control_type, "fr\x01" "e");
    control_type = cat({control_type, box("moov", {})}); // never reached: no duplicate
    struct row {
        const char* name;
        bytes data;
        const char* error;
    } rows[] = {
        {"size 0", zero_size, "invalid box/atom header"},
        {"child larger than its parent", child_too_big, "invalid box/atom header"},
        {"64-bit child larger than its parent", big64, "atom size bigger than expected"},
        {"seven bytes left", seven_left, ""},
        {"type byte below 0x20", control_type, ""},
        {"64-bit top-level box", cat({box64("free", bytes(3, 0)), moov}), ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(scan_error(r.data), r.error) << r.name;
}

TEST(BoxReader, skipsAndWindows)
{
    memory_reader reader(bytes(1500, 0));
    reader.seek(900);
    EXPECT_EQ(reader.skip(1000), 600u);
    EXPECT_EQ(reader.get_position(), 1500u);
    EXPECT_THROW(reader.skip_object(1), exception_truncation);

    memory_reader parent(bytes(100, 7));
    stream_reader_atom window(parent, 10);
    uint8_t buffer[32];
    EXPECT_EQ(window.read(buffer, 32), 10u);
    EXPECT_EQ(window.read(buffer, 32), 0u);
    stream_reader_atom second(parent, 4);
    try {
        second.read_exact(buffer, 5);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "attempting to read past end of atom");
    }
    try {
        second.skip_object(5);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "attempting to skip past end of atom");
    }

    // The expandable descriptor size: seven bits a byte, top bit continues.
    memory_reader sizes(bytes{0x80, 0x80, 0x80, 0x22, 0x81, 0x01});
    EXPECT_EQ(read_descriptor_length(sizes), 0x22u);
    EXPECT_EQ(read_descriptor_length(sizes), 0x81u);
}

TEST(BoxReader, membufferAndBoxWriting)
{
    membuffer payload;
    write_u32(payload, 0x01020304);
    membuffer out;
    write_box(out, fourcc("abcd"), payload);
    write_box(out, uuid_code(fourcc("USMT")), payload);
    const bytes expected = cat({box("abcd", u32s({0x01020304})), u32s({16}), text("uuidUSMT"), u32s({0x01020304})});
    EXPECT_EQ(out.bytes(), expected);

    memory_reader source(bytes(10, 9));
    membuffer copy;
    EXPECT_EQ(copy_stream(source, copy, 20), 10u);
    memory_reader again(bytes(10, 9));
    EXPECT_THROW(copy_stream_exact(again, copy, 11), exception_truncation);
}

TEST(TextConversion, utf16AndUtf8)
{
    const char16_t clef[] = {0xD834, 0xDD1E, 0};
    EXPECT_EQ(text16_to_utf8_string(clef), "\xF0\x9D\x84\x9E");
    const char16_t lone[] = {0xD834, 0x0041, 0};
    EXPECT_EQ(text16_to_utf8_string(lone), "\xED\xA0\xB4" "A");
    EXPECT_EQ(utf8_to_text16_string("\xF0\x9D\x84\x9E"), std::u16string(clef));

    struct row {
        const char* bytes;
        size_t length;
    } decode[] = {
        {"A", 1}, {"\xC3\xA9", 2}, {"\xE2\x82\xAC", 3}, {"\xF0\x9D\x84\x9E", 4},
        {"\xC0\x80", 0}, {"\xC1\xBF", 0}, {"\xE0\x80\x80", 0}, {"\xC3(", 0}, {"\xE2\x82", 0}, {"", 0},
    };
    for (const auto& r : decode) {
        uint32_t code_point;
        EXPECT_EQ(utf8_decode_char(r.bytes, std::strlen(r.bytes), code_point), r.length) << r.bytes;
    }
    char out[6];
    EXPECT_EQ(utf8_encode_char(0x7FFFFFFF, out), 6u);
    EXPECT_EQ(utf8_encode_char(0x80000000u, out), 0u);

    // Exact sizing, stopping at invalid input, never splitting a character.
    const char16_t word[] = {u'h', 0xE9, u'!', 0};
    EXPECT_EQ(estimate_utf16_to_utf8(word, 3), 5u);
    char small[4];
    EXPECT_EQ(convert_utf16_to_utf8(small, sizeof small, word, 3), 3u);
    EXPECT_STREQ(small, "h\xC3\xA9");
    EXPECT_EQ(text16_to_utf8_string(u"ab") , "ab");
    EXPECT_EQ(utf8_to_text16_string("ok\xC3(tail"), u"ok");
    char copy[4];
    utf8_copy_n(copy, sizeof copy, "a\xE2\x82\xAC");
    EXPECT_STREQ(copy, "a");
    EXPECT_EQ(utf8_chars_in_bytes("a\xC3\xA9z", 4), 3u);
    EXPECT_EQ(utf8_bytes_of_chars("a\xC3\xA9z", 2), 3u);
    EXPECT_TRUE(utf8_is_valid("a\xC3\xA9", 3));
    EXPECT_FALSE(utf8_is_valid("a\xC3", 2));
    EXPECT_TRUE(is_ascii("abc", 3));
    EXPECT_FALSE(is_ascii("\xC3\xA9", 2));
}
