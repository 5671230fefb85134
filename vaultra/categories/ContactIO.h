#pragma once
// The phone side of contacts, contact groups and blocked numbers: the
// contacts service of the phone, reached for the PC-sync account "vorl".
// One ContactIO per job is shared by the three categories' stores.
//
// Every call first clears lastError and keeps the call's error there; a
// failed call (or one that throws) answers none or false.
#include "DeviceIO.h"
#include "DeviceIOAction.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

WS_DECLARE_CLASS(WSCollectionOfPSRawContact)
WS_DECLARE_CLASS(WSCollectionOfPSRawContactMetaData)
WS_DECLARE_CLASS(WSMyIDLong)
WS_DECLARE_CLASS(WSPSBlockedNumber)
WS_DECLARE_CLASS(WSPSContactGroup)
WS_DECLARE_CLASS(WSPSRawContact)
WS_DECLARE_CLASS(WSPSRawContactMetaData)
WS_DECLARE_CLASS(WSpreparationResult)
WS_DECLARE_CLASS(WSremoveRawContactRetval)
WS_DECLARE_CLASS(WSlastVersionOfContactGroup)

class ContactIO : public DeviceIO, public DeviceIOAction
{
public:
    static const QString accountNameOfSync; // "vorl"
    static const QString accountTypeOfSync; // "com.zelto.android.vorl"

    ContactIO() = default;

    // Also fixes the account.
    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;

    // Announcements around a transfer; only while the device is available.
    std::shared_ptr<WSpreparationResult> prepareForSyncing();
    bool endSyncing();
    // Tells the phone which contacts were synced; the current date on success.
    std::optional<QDateTime> endSyncing(const QList<qint64>& ids);
    bool informSyncedEventIDs(const QList<qint64>& ids);

    std::shared_ptr<WSPSRawContact> getRawContact(qint64 nID);
    std::shared_ptr<WSPSRawContact> addRawContact(const WSPSRawContact& contact);
    std::shared_ptr<WSremoveRawContactRetval> removeRawContact(qint64 nID);
    std::shared_ptr<WSCollectionOfPSRawContactMetaData> editRawContact(const std::shared_ptr<WSPSRawContact>& contact);
    // The account's raw contacts with their update-time texts (sSync4);
    // empty for an empty reply, none when the request failed.
    std::optional<QList<std::shared_ptr<WSPSRawContactMetaData>>> getMetaDataList();
    std::shared_ptr<WSCollectionOfPSRawContact> getRawContacts(const QList<std::shared_ptr<WSMyIDLong>>& ids);
    std::shared_ptr<WSCollectionOfPSRawContact> addRawContacts(const QList<std::shared_ptr<WSPSRawContact>>& contacts);
    std::shared_ptr<WSCollectionOfPSRawContactMetaData>
    editRawContacts(const QList<std::shared_ptr<WSPSRawContact>>& contacts);
    bool addASyncBatch(const QList<std::shared_ptr<WSPSRawContact>>& contacts, const QString& uuid, bool lastBatch);
    bool editASynBatch(const QList<std::shared_ptr<WSPSRawContact>>& contacts, const QString& uuid, bool lastBatch);
    bool isASyncDoing();
    bool setOperationSizeOfAsync(qint32 size);
    std::optional<QList<std::shared_ptr<WSPSRawContactMetaData>>> getTracingInfo();

    // Groups of the account, each fetched by id in the listed order; none
    // when the id list did not come.
    std::optional<QList<std::shared_ptr<WSPSContactGroup>>> getGroupList();
    std::shared_ptr<WSPSContactGroup> getGroup(qint64 nID);
    std::shared_ptr<WSPSContactGroup> addGroup(const WSPSContactGroup& group);
    // The reply text, null on failure.
    QString updateGroup(const WSPSContactGroup& group);
    std::shared_ptr<WSlastVersionOfContactGroup> removeGroup(qint64 nID);

    std::optional<QList<std::shared_ptr<WSPSBlockedNumber>>> getBlockedNumberList();
    // A null number sends an empty list.
    bool addBlockedNumber(const std::shared_ptr<WSPSBlockedNumber>& number);

    // The phone's listing reply: "id,time" records, one a line.
    static QList<std::shared_ptr<WSPSRawContactMetaData>> metaDataFromListText(const QString& text);
    // "%lld" of each id, joined by commas.
    static QByteArray idText(const QList<qint64>& ids);

    // The record protocol over the calls above. getList answers a
    // WSCollectionOfPSRawContactMetaData; endSyncing takes a list of ids
    // (QVariantList of qint64) and answers the date.
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;
    bool respondsToGetBatch() const override { return true; }
    // A QVariantList of qint64 ids.
    std::optional<WSObjectList> getBatch(const QVariant& request) override;

private:
    // One phone call under the IO's error rule; a default result without a
    // device. The call's error, if any, also goes to failure.
    template <class Result, class Call>
    Result call(Call&& phoneCall, OBLError* failure = nullptr)
    {
        const std::shared_ptr<DCDevice> phone = device();
        Result result{};
        if (!phone)
            return result;
        capture([&](OBLError* error) {
            result = phoneCall(*phone, error);
            if (failure)
                *failure = *error;
            return error->domain().isEmpty();
        });
        return result;
    }
};

using ContactIOPtr = std::shared_ptr<ContactIO>;
