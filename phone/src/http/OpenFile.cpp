#include "OpenFile.h"

#include <boost/make_shared.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com_pavex_ruv::http {

boost::shared_ptr<OpenFile> OpenFile::duplicate(int descriptor)
{
    const int own = descriptor >= 0 ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0)
        return {};
    return boost::make_shared<OpenFile>(own);
}

OpenFile::~OpenFile()
{
    ::close(descriptor);
}

int64_t OpenFile::size() const
{
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 ? int64_t(info.st_size) : -1;
}

} // namespace com_pavex_ruv::http
