#include "TestService.h"

#include "ServiceDispatcher.h"
#include "ServiceUtils.h"
#include "http/HttpServerConnection.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace tervane_test {

using namespace com_pavex_ruv;
using namespace com_pavex_ruv::http;

namespace {

std::string readWholeBody(IHttpRequestChannel& request)
{
    std::string body;
    for (;;) {
        ByteBufferPtr piece;
        const int32_t result = request.readRequestBody(piece);
        if (result < 0)
            break;
        if (piece)
            body.append(piece->begin(), piece->end());
    }
    return body;
}

int queryNumber(const std::string& uri, const std::string& name)
{
    const auto at = uri.find(name + "=");
    return at == std::string::npos ? 0 : std::stoi(uri.substr(at + name.size() + 1));
}

} // namespace

TestService::TestService(const boost::shared_ptr<zuza::core::Context>& context) : RuvServiceBase(context)
{
    registerServiceFuncs<TestService>(this, {
                                                {"echo", &TestService::echo},
                                                {"lateCount", &TestService::lateCount},
                                                {"chunks", &TestService::chunks},
                                                {"hello", &TestService::hello},
                                                {"nothing", &TestService::nothing},
                                                {"fail", &TestService::fail},
                                                {"again", &TestService::again},
                                                {"short", &TestService::shortReply},
                                                {"fileBytes", &TestService::fileBytes},
                                                {"interim", &TestService::interim},
                                                {"heldEcho", &TestService::heldEcho},
                                            });
}

ServiceFactory TestService::factory()
{
    return {kName, [](const ServiceFactoryArgs& args) { return boost::make_shared<TestService>(args.context); }};
}

void TestService::echo(IHttpRequestChannel& request, IHttpResponseChannel& response)
{
    ServiceUtils::sendResponse(request, response, 200, "text/plain", readWholeBody(request), false);
}

void TestService::heldEcho(IHttpRequestChannel& request, IHttpResponseChannel& response)
{
    std::vector<ByteBufferPtr> pieces;
    for (;;) {
        ByteBufferPtr piece;
        if (request.readRequestBody(piece) < 0)
            break;
        if (piece)
            pieces.push_back(piece);
    }
    std::string body;
    for (const ByteBufferPtr& piece : pieces)
        body.append(piece->begin(), piece->end());
    ServiceUtils::sendResponse(request, response, 200, "text/plain", body, false);
}

void TestService::lateCount(IHttpRequestChannel& request, IHttpResponseChannel& response)
{
    // The client fills the socket meanwhile and must wait for room.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string body = readWholeBody(request);
    ServiceUtils::sendResponse(request, response, 200, "text/plain", std::to_string(body.size()), false);
}

void TestService::chunks(IHttpRequestChannel& request, IHttpResponseChannel& response)
{
    const std::string uri = request.getRequestHead()->uri;
    const int count = queryNumber(uri, "count");
    const int size = queryNumber(uri, "size");
    responsehead head(200);
    head.addHeader("Transfer-Encoding", "chunked");
    head.addHeader("Content-Type", "text/plain");
    if (response.writeResponseHead(head) < 0)
        return;
    for (int i = 0; i < count; ++i) {
        const auto chunk = boost::make_shared<ByteBuffer>(size_t(size), static_cast<unsigned char>('a' + i % 26));
        if (response.writeResponseContent(chunk) < 0)
            return;
    }
}

void TestService::hello(IHttpRequestChannel& request, IHttpResponseChannel& response)
{
    ServiceUtils::sendResponse(request, response, 200, "text/plain", "hello", false);
}

void TestService::nothing(IHttpRequestChannel&, IHttpResponseChannel&) {}

void TestService::fail(IHttpRequestChannel&, IHttpResponseChannel&)
{
    throw std::runtime_error("the test service fails on purpose");
}

void TestService::again(IHttpRequestChannel& request, IHttpResponseChannel& response)
{
    int calls;
    {
        std::lock_guard lock(mutex);
        calls = ++againCalls[request.getConnectionID()];
    }
    if (calls == 1) {
        request.requestRedispatch();
        return;
    }
    ServiceUtils::sendResponse(request, response, 200, "text/plain", "again:" + std::to_string(calls), false);
}

void TestService::shortReply(IHttpRequestChannel&, IHttpResponseChannel& response)
{
    responsehead head(200);
    head.addHeader("Content-Length", "10");
    response.writeResponseHead(head);
    response.writeResponseContent(boost::make_shared<ByteBuffer>(4, 'x'));
}

// `size` bytes of a file of its own (its name gone at once), sent straight
// from the file in 4096-byte pieces.
void TestService::fileBytes(IHttpRequestChannel& request, IHttpResponseChannel& response)
{
    const int size = queryNumber(request.getRequestHead()->uri, "size");
    std::string pattern = (std::filesystem::temp_directory_path() / "orbilo-bytes-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return;
    ::unlink(pattern.c_str());
    const auto file = boost::make_shared<OpenFile>(fd);
    if (::ftruncate(fd, size) != 0)
        return;
    responsehead head(200);
    head.addHeader("Content-Length", std::to_string(size));
    if (response.writeResponseHead(head) < 0)
        return;
    for (int offset = 0; offset < size; offset += 4096) {
        if (response.writeResponseFileContent(file, offset, size_t(std::min(4096, size - offset))) < 0)
            return;
    }
}

void TestService::interim(IHttpRequestChannel& request, IHttpResponseChannel& response)
{
    response.writeResponseHead(responsehead(100));
    echo(request, response);
}

} // namespace tervane_test
