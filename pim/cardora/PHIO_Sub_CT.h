#pragma once
// Cardora's phone side: the engine's phone operations as calls on the
// contacts IO object Phonio hands over, and the phone's contact groups kept
// in step with the address book's group names. Items cross as
// std::shared_ptr<WSPSRawContact> (from this side) and
// std::shared_ptr<ABPerson> (to it).
#include "IQXIO.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class ABPerson;
class IQXDeivceIO;
class WSPSContactGroup;
class WSPSRawContact;

class PHIO_Sub_CT : public IQXIO
{
public:
    using GroupList = QList<std::shared_ptr<WSPSContactGroup>>;
    using ContactList = QList<std::shared_ptr<WSPSRawContact>>;

    // None without a contacts IO object.
    static std::unique_ptr<PHIO_Sub_CT> initWithDC(IQXDeivceIO* contactsIO);

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_AddEx(const std::any& item, QxBackItem* prt) override;
    qint64 f_GetAddData(QxBackItem* records, qint64 count) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    bool f_IsOK() override;
    QString f_GetID() override;
    // "phone contact <id>": a contact that could not be read has no name.
    QString f_NameOf(qint64 nid, qint64 nindex) override;
    qint64 f_FindItem(const std::any&, QXBackList*) override { return -1; }
    bool f_IsSame(const std::any&) override { return false; }

    // The first group of the list titled title or with the row ID.
    static std::shared_ptr<WSPSContactGroup> findGroup(const GroupList& groups, const QString& title, qint64 rowID);
    // Fills the raw contact's memberships from the person's groups,
    // creating or reviving phone groups as needed.
    bool updateGroups(WSPSRawContact& contact, const ABPerson& person, bool isEditMode);

    // Forms the engine does not call.
    qint64 f_ASyncAddEx(const std::any& item, QxBackItem* prt) override;
    qint64 f_ASyncSetEx(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    bool setOperationSizeOfAsync(qint32 count);
    std::unique_ptr<QXBackList> f_GetEditListOld();
    // filter: the previous list (QXBackList*).
    std::unique_ptr<QXBackList> f_GetEditListX(const std::any& filter) override;
    std::unique_ptr<QXBackList> f_ASyncGetEditList(QXBackList* previous, bool* edited);
    ContactList getBatch(const QList<qint64>& ids);
    void f_getBatchData(QXBackList* list, const int* cancel);

    // The groups read at the last edit-list read and made since.
    const GroupList& groupList() const { return m_GroupList; }

private:
    PHIO_Sub_CT() = default;
    std::shared_ptr<WSPSRawContact> contactFor(const ABPerson& person, qint64 phoneID, bool isEditMode);
    void nameGroups(WSPSRawContact& contact) const;
    static void fillFrom(const WSPSRawContact& stored, QxBackItem* record);

    GroupList m_GroupList;
    QHash<QString, std::shared_ptr<WSPSRawContact>> _dataDictionary;
};
