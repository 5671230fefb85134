#include "data_binding/SaxParserAdapter.h"

#include "RuvLog.h"
#include "data_binding/LibXml2SaxCallbackAdapter.h"

#include <boost/make_shared.hpp>

#include <cstring>

namespace com_pavex_ruv::data_binding {

namespace {
// libxml2 reports a few errors (input that does not convert to UTF-8) on its
// per-thread generic channel instead of the parser's; while a chunk is parsed
// that channel leads to the same callback.
class GenericErrorRoute {
public:
    explicit GenericErrorRoute(ISaxParserCallback* callback)
        : previous(xmlGenericError), previousContext(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(callback, &LibXml2SaxCallbackAdapter::genericError);
    }
    ~GenericErrorRoute() { xmlSetGenericErrorFunc(previousContext, previous); }
    GenericErrorRoute(const GenericErrorRoute&) = delete;
    GenericErrorRoute& operator=(const GenericErrorRoute&) = delete;

private:
    xmlGenericErrorFunc previous;
    void* previousContext;
};

void initLibXml2Once()
{
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialized;
}
} // namespace

SaxParserAdapter::SaxParserAdapter(ISaxParserCallback* callback)
    : callback(callback), events(std::make_unique<SaxEvents>())
{
    events->receiver = callback;
}

SaxParserAdapter::~SaxParserAdapter()
{
    if (context)
        xmlFreeParserCtxt(context);
}

bool SaxParserAdapter::startParsingImpl()
{
    initLibXml2Once();
    if (context) {
        xmlFreeParserCtxt(context);
        context = nullptr;
    }
    handler = boost::make_shared<xmlSAXHandler>();
    std::memset(handler.get(), 0, sizeof(xmlSAXHandler));
    handler->initialized = XML_SAX2_MAGIC;
    handler->startElementNs = &LibXml2SaxCallbackAdapter::startElementNs;
    handler->endElementNs = &LibXml2SaxCallbackAdapter::endElementNs;
    handler->characters = &LibXml2SaxCallbackAdapter::characters;
    // CDATA sections reach the callback as characters when no block handler
    // is set. Entity, DTD and document handlers stay unset, so declarations
    // in a document define nothing.
    handler->serror = &LibXml2SaxCallbackAdapter::structuredError;

    context = xmlCreatePushParserCtxt(handler.get(), events.get(), nullptr, 0, nullptr);
    if (!context)
        return false;
    events->restart(context->dict);
    xmlCtxtUseOptions(context, XML_PARSE_NONET);
    return true;
}

bool SaxParserAdapter::pushTextImpl(const unsigned char* bytes, std::size_t length)
{
    if (!context)
        return false;
    const GenericErrorRoute route(callback);
    // libxml2 takes an int length; larger pieces go in parts.
    const std::size_t maxPart = 1 << 30;
    do {
        const std::size_t part = length < maxPart ? length : maxPart;
        const int result =
            xmlParseChunk(context, reinterpret_cast<const char*>(bytes), static_cast<int>(part), 0);
        if (result != 0) {
            RUV_LOG(5, "Failed to  parse XML chunk with the error %d", result);
            return false;
        }
        bytes += part;
        length -= part;
    } while (length > 0);
    return true;
}

bool SaxParserAdapter::finishParsingImpl()
{
    if (!context)
        return false;
    const GenericErrorRoute route(callback);
    const int result = xmlParseChunk(context, nullptr, 0, 1);
    if (result != 0) {
        RUV_LOG(5, "Failed to finish parsing XML chunk with the error %d", result);
        return false;
    }
    return true;
}

void SaxParserAdapter::stopParsingImpl()
{
    if (context)
        xmlStopParser(context);
}

} // namespace com_pavex_ruv::data_binding
