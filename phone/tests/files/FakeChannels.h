#pragma once
// In-memory request and response channels for driving service handlers
// directly, and a temporary phone root for the platform stand-in.
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <zuza/system/PhoneRoot.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <cstdlib>

namespace tervane_test {

// Body pieces are handed out in order; then endResult (-1 the end, -2 a
// failed read). An empty piece string stands for a read that gave nothing.
class FakeRequest : public com_pavex_ruv::http::IHttpRequestChannel {
public:
    FakeRequest(const std::string& method, const std::string& uri, std::vector<std::string> bodyPieces = {},
                int32_t endResult = -1)
        : pieces(std::move(bodyPieces)), endResult(endResult)
    {
        head = boost::make_shared<com_pavex_ruv::http::requesthead>();
        head->method = method;
        head->uri = uri;
    }

    uint64_t getConnectionID() override { return 1; }
    boost::shared_ptr<com_pavex_ruv::http::requesthead> getRequestHead() override { return head; }
    int32_t readRequestBody(com_pavex_ruv::http::ByteBufferPtr& out) override
    {
        if (next >= pieces.size())
            return endResult;
        const std::string& piece = pieces[next++];
        if (piece.empty())
            return 0;
        out = boost::make_shared<com_pavex_ruv::http::ByteBuffer>(piece.begin(), piece.end());
        return static_cast<int32_t>(piece.size());
    }
    void cleanUpRequestBody() override { next = pieces.size(); }
    void forceCloseConnection() override { closed = true; }
    void requestRedispatch() override {}

    boost::shared_ptr<com_pavex_ruv::http::requesthead> head;
    std::vector<std::string> pieces;
    size_t next = 0;
    int32_t endResult;
    bool closed = false;
};

class FakeResponse : public com_pavex_ruv::http::IHttpResponseChannel {
public:
    int32_t writeResponseHead(const com_pavex_ruv::http::responsehead& head) override
    {
        statuses.push_back(static_cast<int>(head.status));
        if (head.status >= 200)
            headers = head.headerMap;
        if (onHead)
            onHead();
        return 1;
    }
    int32_t writeResponseContent(const com_pavex_ruv::http::ByteBufferPtr& content) override
    {
        if (failContent)
            return -1;
        if (content)
            body.append(content->begin(), content->end());
        ++contentWrites;
        return content ? static_cast<int32_t>(content->size()) : 0;
    }
    void finishResponse() override { finished = true; }

    int status() const { return statuses.empty() ? 0 : statuses.back(); }
    std::string header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }

    std::vector<int> statuses;
    std::map<std::string, std::string> headers;
    std::string body;
    int contentWrites = 0;
    bool finished = false;
    bool failContent = false;
    std::function<void()> onHead;
};

// A fresh phone root in a temporary folder, open for the test's lifetime.
class TemporaryPhoneRoot {
public:
    TemporaryPhoneRoot()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orbilo-files-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::string error;
        opened = zuza::system::PhoneRoot::open(folder + "/root", error);
        root = zuza::system::PhoneRoot::getPath();
    }
    ~TemporaryPhoneRoot()
    {
        zuza::system::PhoneRoot::close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The host path of a phone path below /storage/emulated/0 ("/sdcard").
    std::string sdcard(const std::string& relative) const { return root + "/storage/emulated/0/" + relative; }

    std::string folder;
    std::string root;
    bool opened = false;
};

} // namespace tervane_test
