#pragma once
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>

struct _xmlSAXHandler;
struct _xmlParserCtxt;

namespace com_pavex_ruv::data_binding {

class ISaxParserCallback;
struct SaxEvents;

// Feeds a document, chunk by chunk as it arrives, to libxml2's push parser
// and delivers its namespace-aware SAX events to a callback, synchronously
// and in document order. No tree is built.
//
// The parser is set up for input from a peer: no network access, no external
// DTD, no entity substitution (entities declared in a document are never
// expanded), and libxml2's error reports go to the callback's onError in
// libxml2's own words.
class SaxParserAdapter : private boost::noncopyable {
public:
    explicit SaxParserAdapter(ISaxParserCallback* callback);
    virtual ~SaxParserAdapter();

    bool startParsingImpl();
    bool pushTextImpl(const unsigned char* bytes, std::size_t length);
    bool finishParsingImpl();
    // Ends the parse at once: no further events; later pushes fail.
    void stopParsingImpl();

private:
    boost::shared_ptr<_xmlSAXHandler> handler;
    ISaxParserCallback* callback;
    std::unique_ptr<SaxEvents> events; // the callbacks' user data
    _xmlParserCtxt* context = nullptr;
};

} // namespace com_pavex_ruv::data_binding
