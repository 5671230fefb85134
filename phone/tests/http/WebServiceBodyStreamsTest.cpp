#include "WebServiceInputStream.h"
#include "WebServiceOutputStream.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/responsehead.h"

#include <zuza/base/ByteArray.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using namespace com_pavex_ruv;

namespace {

class PieceRequest : public http::IHttpRequestChannel {
public:
    // Each piece is handed over in turn; then endResult.
    explicit PieceRequest(std::vector<std::vector<unsigned char>> pieces, int32_t endResult = -1)
        : pieces(std::move(pieces)), endResult(endResult)
    {
    }
    uint64_t getConnectionID() override { return 1; }
    boost::shared_ptr<http::requesthead> getRequestHead() override { return {}; }
    int32_t readRequestBody(http::ByteBufferPtr& out) override
    {
        ++reads;
        if (next >= pieces.size())
            return endResult;
        out = boost::make_shared<http::ByteBuffer>(pieces[next++]);
        return static_cast<int32_t>(out->size());
    }
    void cleanUpRequestBody() override {}
    void forceCloseConnection() override {}
    void requestRedispatch() override {}

    std::vector<std::vector<unsigned char>> pieces;
    std::size_t next = 0;
    int32_t endResult;
    int reads = 0;
};

class ChunkResponse : public http::IHttpResponseChannel {
public:
    int32_t writeResponseHead(const http::responsehead&) override { return headResult; }
    int32_t writeResponseContent(const http::ByteBufferPtr& content) override
    {
        if (contentResult < 0)
            return contentResult;
        chunks.push_back(content->size());
        bytes.insert(bytes.end(), content->begin(), content->end());
        return static_cast<int32_t>(content->size());
    }
    void finishResponse() override {}

    int32_t headResult = 50;
    int32_t contentResult = 1;
    std::vector<std::size_t> chunks;
    std::vector<unsigned char> bytes;
};

zuza::base::ByteArray arrayOf(std::initializer_list<unsigned char> values)
{
    zuza::base::ByteArray array(values.size());
    std::copy(values.begin(), values.end(), array.array());
    return array;
}

} // namespace

TEST(WebServiceInputStream, readsBytesAsUnsignedValuesUntilTheEnd)
{
    PieceRequest request({{0x41, 0x80}, {0xFF}});
    WebServiceInputStream input(request);
    EXPECT_EQ(input.available(), 0);
    EXPECT_EQ(request.reads, 0);
    EXPECT_EQ(input.read(), 0x41);
    EXPECT_EQ(input.available(), 1);
    EXPECT_EQ(input.read(), 0x80);
    EXPECT_EQ(input.read(), 0xFF);
    EXPECT_EQ(input.read(), -1);
    EXPECT_TRUE(input.isTerminated());
    EXPECT_EQ(input.read(), -1);
    EXPECT_EQ(request.reads, 3);

    PieceRequest broken({{1}}, -2);
    WebServiceInputStream failing(broken);
    EXPECT_EQ(failing.read(), 1);
    EXPECT_EQ(failing.read(), -1);
    EXPECT_EQ(failing.read(), -1);
    EXPECT_EQ(broken.reads, 2);
}

TEST(WebServiceInputStream, arrayReadsTakeAtMostOnePiece)
{
    std::vector<unsigned char> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    PieceRequest request({ten, {20, 21, 22}, {30, 31, 32, 33, 34, 35, 36, 37}});
    WebServiceInputStream input(request);

    zuza::base::ByteArray array(10);
    EXPECT_EQ(input.read(array, 5, 0), 5); // length 0: to the array's end
    EXPECT_EQ(std::vector<unsigned char>(array.array() + 5, array.array() + 10), (std::vector<unsigned char>{0, 1, 2, 3, 4}));
    EXPECT_EQ(input.read(array, 12, 3), 3); // offset outside: 0
    EXPECT_EQ(std::vector<unsigned char>(array.array(), array.array() + 3), (std::vector<unsigned char>{5, 6, 7}));
    EXPECT_EQ(input.read(array), 2);        // rest of the first piece only
    EXPECT_EQ(input.read(array), 3);
    EXPECT_EQ(input.read(array, 8, 5), 2); // cut to the array's end
    EXPECT_EQ(input.available(), 6);
    EXPECT_EQ(input.read(array), 6);
    EXPECT_EQ(input.read(array), -1);
}

TEST(WebServiceOutputStream, sendsInBlocksOfAtLeast4096Bytes)
{
    ChunkResponse response;
    WebServiceOutputStream output(http::responsehead(200), response);
    EXPECT_FALSE(output.checkError());

    zuza::base::ByteArray block(4095);
    output.write(block);
    EXPECT_TRUE(response.chunks.empty());
    output.write(7);
    EXPECT_EQ(response.chunks, std::vector<std::size_t>{4096});
    EXPECT_EQ(response.bytes.back(), 7);

    output.write(zuza::base::ByteArray(10));
    output.close();
    EXPECT_EQ(response.chunks, (std::vector<std::size_t>{4096, 10}));
    output.flush(); // nothing buffered: no empty chunk
    EXPECT_EQ(response.chunks.size(), 2u);

    output.write(zuza::base::ByteArray(9000));
    EXPECT_EQ(response.chunks.back(), 9000u); // one large write is not split
}

TEST(WebServiceOutputStream, offsetsAndLengthsAreClampedAndFailuresReported)
{
    ChunkResponse response;
    WebServiceOutputStream output(http::responsehead(200), response);
    const auto ten = arrayOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    output.write(ten, -3, 0);
    output.write(ten, 8, 5);
    output.write(ten, 12, 1);
    output.flush();
    EXPECT_EQ(response.bytes, (std::vector<unsigned char>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 9}));

    ChunkResponse refusing;
    refusing.headResult = -1;
    WebServiceOutputStream failed(http::responsehead(200), refusing);
    EXPECT_TRUE(failed.checkError());
    refusing.contentResult = -1;
    failed.write(1);
    failed.flush();
    EXPECT_TRUE(failed.checkError());
    refusing.contentResult = 1;
    failed.write(2);
    failed.flush();
    EXPECT_FALSE(failed.checkError());
}
