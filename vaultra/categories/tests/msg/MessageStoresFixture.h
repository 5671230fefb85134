#pragma once
// Two phones at loopback stubs (the backup's source and a restore's target)
// in a fresh home, and the transfer of one category between a phone store
// and a Mac store as the manager runs it.
#include "BaseSyncMac.h"
#include "BaseSyncPhone.h"
#include "DeviceIO.h"
#include "SyncOperation.h"

#include "DCDevice.h"
#include "DCStubServer.h"
#include "OBLOperation.h"
#include "OBLTemporaryHome.h"
#include "WSObject.h"
#include "WSPresence.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include "WSCollectionOfLong.h"

#include <QUrlQuery>

class MessageStubPhone : public DCDevice
{
public:
    MessageStubPhone(const QString& address, const QString& uuid) : DCDevice(address)
    {
        setDeviceUUID(uuid);
        setInOBL();
        setAvailable(true);
    }
};

class MessageStoresTest : public OBLHomeTest
{
protected:
    static QByteArray replyOf(const WSObject& object, const QString& root)
    {
        return WSXMLDocument::XMLDataWithRootElement(*object.toXML(root));
    }

    // The phone's answer to a listing of ids.
    static QByteArray idsReply(const QList<qint64>& ids)
    {
        WSCollectionOfLong collection;
        collection.setItems(ids);
        WSPresence::flag(collection, WSCollectionOfLong::kitems);
        return replyOf(collection, QStringLiteral("CollectionOfLong"));
    }

    template <class Record>
    static std::shared_ptr<Record> requestOf(const DCStubRequest& request)
    {
        const auto root = WSXMLDocument::rootElementWithData(request.body, nullptr);
        return root ? Record::initFromXML(*root) : nullptr;
    }

    static QString queryValue(const DCStubRequest& request, const QString& key)
    {
        return QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(key, QUrl::FullyDecoded);
    }

    static int countRequests(const DCStubServer& stub, const QByteArray& path)
    {
        int count = 0;
        for (const DCStubRequest& request : stub.requests())
            count += request.path.endsWith(path) ? 1 : 0;
        return count;
    }

    template <class IO, class Phone, class Mac>
    struct Stores
    {
        std::shared_ptr<IO> io;
        std::shared_ptr<Phone> phone;
        std::shared_ptr<Mac> mac;
    };

    template <class IO, class Phone, class Mac>
    static Stores<IO, Phone, Mac> storesFor(const std::shared_ptr<DCDevice>& device)
    {
        Stores<IO, Phone, Mac> stores;
        stores.io = DeviceIO::initWithDevice<IO>(device);
        stores.phone = std::make_shared<Phone>(stores.io);
        stores.mac = std::make_shared<Mac>(stores.io);
        return stores;
    }

    // A backup of the category into the phone's own backup folder.
    static bool backUp(const std::shared_ptr<BaseSyncPhone>& phone, const std::shared_ptr<BaseSyncMac>& mac,
                       const std::shared_ptr<DCDevice>& device)
    {
        phone->setIsBackup(true);
        mac->setIsBackup(true);
        mac->resetDevice();
        mac->doStartBackup();
        SyncOperation transfer(phone, mac, true, device, false);
        OBLOperation operation;
        transfer.mainFunction(operation);
        mac->doFishBackup(!transfer.failed());
        return !transfer.failed();
    }

    // A restore of the backup of backupUUID onto the device (merge).
    static bool restore(const std::shared_ptr<BaseSyncPhone>& phone, const std::shared_ptr<BaseSyncMac>& mac,
                        const std::shared_ptr<DCDevice>& device, const QString& backupUUID)
    {
        phone->setIsBackup(false);
        phone->setRestoreUUID(backupUUID);
        mac->setIsBackup(false);
        mac->setRestoreUUID(backupUUID);
        mac->resetDevice();
        SyncOperation transfer(phone, mac, false, device, false);
        OBLOperation operation;
        transfer.mainFunction(operation);
        return !transfer.failed();
    }

    DCStubServer sourceStub;
    DCStubServer targetStub;
    std::shared_ptr<MessageStubPhone> source =
        std::make_shared<MessageStubPhone>(sourceStub.baseURL(), QStringLiteral("MSG-SOURCE"));
    std::shared_ptr<MessageStubPhone> target =
        std::make_shared<MessageStubPhone>(targetStub.baseURL(), QStringLiteral("MSG-TARGET"));
};
