#pragma once
// The desktop's view of the phone's files: volumes, folders, file
// information, and files read and written in pieces. Every path is a phone
// path; the platform maps it below the phone root and refuses one that would
// lead out of it. The service keeps no state between requests.
#include "RuvServiceBase.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

namespace zuza::storage {
class File;
}

namespace com_pavex_ruv {

namespace data_binding {
class File;
class FileAttributes;
class Volume;
} // namespace data_binding

class UploadJournal;

class FileService : public RuvServiceBase {
public:
    explicit FileService(const boost::shared_ptr<zuza::core::Context>& context);
    ~FileService() override;

    // Removes the temporary files that uploads cut off by a crash left.
    void startService() override;
    void stopService() override {}

    static void initFileInfo(const zuza::storage::File& file, bool withAttributes, data_binding::File& record);
    static void initFileInfo(const zuza::storage::File& file, data_binding::FileAttributes& attributes);
    // initFileInfo with attributes, unless the platform had no descriptor
    // to look at the file (false).
    static bool fillFileInfo(const zuza::storage::File& file, data_binding::File& record);
    // One record per platform volume, in the platform's order: VolumeEx
    // records (element "item", with the mounted flag) when extended.
    static void getVolumeInfosImpl(zuza::core::Context& context, bool extended,
                                   std::vector<boost::shared_ptr<data_binding::Volume>>& volumes);

private:
    void createAlways(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void customdelete(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void browseByPath(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getEnvironmentInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getFileInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getFSStats(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getVolumeInfos(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void listDirectory(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void listFiles(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void mkdir(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void mkdirs(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void read(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void rename(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void upload(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void write(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    const std::unique_ptr<UploadJournal> journal;
};

} // namespace com_pavex_ruv
