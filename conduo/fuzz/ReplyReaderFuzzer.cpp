// Reply bytes as a phone (or whatever holds the port) may send them, read as
// the client calls read them. The first byte picks the class the reply is
// read into; the rest is the reply.
#include "DCResultForm.h"
#include "NSXMLDocument_Surrogate.h"

#include "OBLError.h"

#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfFileService_VolumeEx.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfMSAudio.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPackageInfo.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSDirectoryList.h"
#include "WSFolderSupported.h"
#include "WSHttpBasicCredential.h"
#include "WSMMSMessage.h"
#include "WSRootDeviceInfo.h"
#include "WSXMLElement.h"

#include <cstddef>
#include <cstdint>

namespace {

const WSClassInfo* const classes[] = {
    &WSCollectionOfPackageInfo::staticClassInfo(),  &WSCollectionOfPSRawContact::staticClassInfo(),
    &WSCollectionOfPSCalEvent::staticClassInfo(),   &WSCollectionOfSMSMessage::staticClassInfo(),
    &WSDirectoryList::staticClassInfo(),            &WSCollectionOfFileService_VolumeEx::staticClassInfo(),
    &WSRootDeviceInfo::staticClassInfo(),           &WSFolderSupported::staticClassInfo(),
    &WSCollectionOfLong::staticClassInfo(),         &WSCollectionOfBrowserBookmark::staticClassInfo(),
    &WSCollectionOfMSAudio::staticClassInfo(),      &WSHttpBasicCredential::staticClassInfo(),
    &WSMMSMessage::staticClassInfo(),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const WSClassInfo& classInfo = *classes[data[0] % std::size(classes)];
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const OBLError none;
    OBLError error;
    if (const WSObjectPtr object = DCObjectResult(classInfo, reply, none, &error)) {
        // What was read can be written again.
        (void)object->toXML(QStringLiteral("root"));
    }
    (void)DCTextResult(reply, none, &error);
    (void)documentWithSurrogateData(reply, &error);
    return 0;
}
