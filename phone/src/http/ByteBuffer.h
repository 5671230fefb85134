#pragma once
// Bytes between the HTTP layer and the services: shared, reference-counted
// byte vectors, handed on without copying where a whole buffer moves.
#include <boost/shared_ptr.hpp>
#include <vector>

namespace com_pavex_ruv::http {

using ByteBuffer = std::vector<unsigned char>;
using ByteBufferPtr = boost::shared_ptr<ByteBuffer>;

} // namespace com_pavex_ruv::http
