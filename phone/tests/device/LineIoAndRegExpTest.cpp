// The UTF-8 line reader and writer over byte streams, and the POSIX
// regular-expression wrapper.
#include "../http/TestSupport.h"
#include "RuvRegExp.h"
#include "RuvUTF8Reader.h"
#include "RuvUTF8Writer.h"

#include <zuza/base/ByteArray.h>
#include <zuza/base/String.h>
#include <zuza/storage/InputStream.h>
#include <zuza/storage/OutputStream.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace com_pavex_ruv;

namespace {

class BytesIn : public zuza::storage::InputStream {
public:
    explicit BytesIn(std::string bytes) : bytes(std::move(bytes)) {}
    int read() override { return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : -1; }
    void close() override { closed = true; }
    bool closed = false;

private:
    std::string bytes;
    size_t at = 0;
};

class BytesOut : public zuza::storage::OutputStream {
public:
    void write(const zuza::base::ByteArray& buffer) override
    {
        bytes.append(reinterpret_cast<const char*>(buffer.array()), buffer.size());
        ++arrayWrites;
    }
    void write(int value) override { bytes.push_back(static_cast<char>(value)); }
    void flush() override { ++flushes; }
    void close() override { closed = true; }
    std::string bytes;
    int arrayWrites = 0;
    int flushes = 0;
    bool closed = false;
};

std::vector<std::string> readAll(const std::string& bytes)
{
    BytesIn in(bytes);
    RuvUTF8Reader reader(in);
    std::vector<std::string> lines;
    while (std::unique_ptr<zuza::base::String> line = reader.readLine()) {
        lines.push_back(line->string());
        if (lines.size() > 10)
            break;
    }
    EXPECT_EQ(reader.readLine(), nullptr) << "the end stays the end";
    return lines;
}

} // namespace

TEST(RuvUTF8Reader, anyRunOfLineEndsEndsOneLine)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\n\n\nb", {"a", "b"}},
        {"a\rb\n", {"a", "b"}},
        {"", {}},
        {"last\r\n\r\n", {"last"}},
        {"\r\nfirst\nsecond", {"", "first", "second"}},
        {"gr\xc3\xbc\xc3\x9f", {"gr\xc3\xbc\xc3\x9f"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.bytes), c.lines) << c.bytes;
}

TEST(RuvUTF8Reader, closeClosesTheStream)
{
    BytesIn in("x");
    RuvUTF8Reader reader(in);
    reader.close();
    EXPECT_TRUE(in.closed);
}

TEST(RuvUTF8Writer, writesUtf8AndLineFeeds)
{
    BytesOut out;
    RuvUTF8Writer writer(out);
    EXPECT_TRUE(writer.writeLine("x"));
    EXPECT_TRUE(writer.write("\xc3\xa9t\xc3\xa9"));
    EXPECT_TRUE(writer.newLine());
    EXPECT_TRUE(writer.write(""));
    writer.flush();
    writer.close();
    EXPECT_EQ(out.bytes, "x\n\xc3\xa9t\xc3\xa9\n");
    EXPECT_EQ(out.arrayWrites, 3);
    EXPECT_EQ(out.flushes, 1);
    EXPECT_TRUE(out.closed);
}

TEST(RuvRegExp, matchesAndExtractsGroups)
{
    RuvRegExp entry("^#EXTINF:(-?[0-9]+)(,(.*))?$");
    EXPECT_EQ(entry.getMatchCount(), 4u);
    const std::string full = "#EXTINF:123,Artist - Title";
    const regmatch_t* match = entry.matchStr(full);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(RuvRegExp::extractResult(full, match[0]), full);
    EXPECT_EQ(RuvRegExp::extractResult(full, match[1]), "123");
    EXPECT_EQ(RuvRegExp::extractResult(full, match[3]), "Artist - Title");

    const std::string bare = "#EXTINF:-1";
    match = entry.matchStr(bare);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(RuvRegExp::extractResult(bare, match[1]), "-1");
    EXPECT_LT(match[3].rm_so, 0);
    EXPECT_EQ(RuvRegExp::extractResult(bare, match[3]), "") << "an optional group that took no part";
}

TEST(RuvRegExp, matchArraySizeCountsEveryOpeningParenthesis)
{
    struct Case {
        const char* pattern;
        unsigned count;
    };
    const Case cases[] = {{"abc", 1}, {"a\\(b", 2}, {"[(]x", 2}, {"(a)(b(c))", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(RuvRegExp(c.pattern).getMatchCount(), c.count) << c.pattern;

    RuvRegExp escaped("a\\(b");
    const std::string text = "xa(b";
    const regmatch_t* match = escaped.matchStr(text);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(RuvRegExp::extractResult(text, match[0]), "a(b");
    EXPECT_LT(match[1].rm_so, 0) << "the second entry is never filled";
}

TEST(RuvRegExp, noMatchAndBadPatternGiveNull)
{
    tervane_test::LogCapture log;
    RuvRegExp digits("^[0-9]+$");
    EXPECT_EQ(digits.matchStr("12a"), nullptr);
    EXPECT_TRUE(log.contains(5, "Failed to match 12a, error-code: 1"));

    RuvRegExp broken("(unclosed");
    EXPECT_TRUE(log.contains(5, "Failed to compile the regex (unclosed with the error: "));
    const size_t linesBefore = log.lines().size();
    EXPECT_EQ(broken.matchStr("(unclosed"), nullptr);
    EXPECT_EQ(log.lines().size(), linesBefore) << "no log line for a pattern that did not compile";
}
