#pragma once
// The phone side of Olcontra: Outlook contacts (single-contact lists or
// rows of the full read) sent to the phone through Phonio's contacts IO,
// Outlook categories as phone groups, and the phone half of the records.
#include "IQXIO.h"
#include "OL_PCOB.h"
#include "ScriptDescriptor.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class WSPSContactFolderInfo;
class WSPSContactGroup;
class WSPSRawContact;
class WSPSRawContactMetaData;
class WSMyIDLong;

class PHIO_Sub_OL : public IQXIO
{
public:
    explicit PHIO_Sub_OL(IQXDeivceIO* contactsIO);

    std::unique_ptr<QXBackList> f_GetEditList() override;
    // A std::shared_ptr<WSPSRawContact>, its groups named by title.
    std::any f_Get(qint64 nid, qint64 nindex) override;
    // Items: a ScriptDescriptorPtr (single) or an OL_PCOBPtr (row, the N forms).
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_AddN(const std::any& item, QxBackItem* prt) override;
    qint64 f_AddEx(const std::any& item, QxBackItem* prt) override;
    qint64 f_AddExN(const std::any& item, QxBackItem* prt) override;
    qint64 f_ASyncAddExN(const std::any& item, QxBackItem* prt) override;
    qint64 f_GetAddData(QxBackItem* records, qint64 count) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_SetN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_SetExN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_ASyncSetExN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_GetSetData(QxBackItem* records, qint64 count) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    bool f_IsOK() override;
    QString f_GetID() override;
    bool f_IsSame(const std::any&) override { return false; }
    qint64 f_FindItem(const std::any&, QXBackList*) override { return -1; }
    // Of a QXBackList* (the stored list): the phone's list since its newest stamp.
    std::unique_ptr<QXBackList> f_GetEditListX(const std::any& stored) override;

    bool setOperationSizeOfAsync(qint32 size);
    std::unique_ptr<QXBackList> f_ASyncGetEditList(QXBackList* stored, bool* edited);
    bool getBatch(const QList<std::shared_ptr<WSMyIDLong>>& ids);
    bool f_getBatchData(QXBackList* list, bool cancel);

    // Groups and folders.
    QString f_getGList(qint64 groupRowId);
    std::shared_ptr<WSPSContactGroup> f_doGListFirst(const QString& name);
    std::shared_ptr<WSPSContactGroup> f_doGList(const QString& name);
    void s_WSCollectionOfPSGroupMembershipN(const std::shared_ptr<WSPSRawContact>& contact, const OL_PCOB& row, bool isEditMode);
    void s_WSCollectionOfPSGroupMembership(const std::shared_ptr<WSPSRawContact>& contact, const ScriptDescriptorPtr& list,
                                           bool isEditMode);
    std::shared_ptr<WSPSContactFolderInfo> getContactFolderInfo(const QString& displayName);
    void updateContactFolderInfo(const std::shared_ptr<WSPSRawContact>&, const OL_PCOB&, bool) {}

private:
    std::shared_ptr<WSPSRawContact> convertSingle(const std::any& item, qint64 phoneId);
    std::shared_ptr<WSPSRawContact> convertRow(const std::any& item, qint64 phoneId);
    const QList<std::shared_ptr<WSPSContactGroup>>& groups();
    std::shared_ptr<WSPSContactGroup> findGroup(const QString& name, bool acceptDeleted);
    void nameGroups(const std::shared_ptr<WSPSRawContact>& contact);

    std::optional<QList<std::shared_ptr<WSPSContactGroup>>> m_GList;
    std::optional<QList<std::shared_ptr<WSPSContactFolderInfo>>> m_ContactFolderInfos;
    QHash<QString, std::shared_ptr<WSPSRawContact>> _dataDictionary;
};

// The phone half of a record from a raw contact's row.
void OLFillPhoneHalf(QxBackItem* record, const WSPSRawContactMetaData& metadata);
