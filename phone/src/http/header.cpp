#include "header.h"

namespace com_pavex_ruv::http {

const std::string header::HEADER_CONTENT_LENGTH = "Content-Length";
const std::string header::HEADER_CONNECTION = "Connection";
const std::string header::HEADER_TRANSFER_ENCODING = "Transfer-Encoding";
const std::string header::HEADER_CONTENT_TYPE = "Content-Type";

} // namespace com_pavex_ruv::http
