#pragma once
// Cardora's computer side: the people of the address book. Items cross as
// std::shared_ptr<ABPerson> (from this side) and
// std::shared_ptr<WSPSRawContact> (to it). A person is known by the MD5 of
// its unique id (guidPC) and versioned by its modification date. The book
// is taken at each edit-list read; the writes of a pass stay in it, and the
// book is saved once, by f_Commit at the pass's end: a run that fails, or
// keeps no pairs, writes nothing. A person's stamp is the one its file
// takes when written, so f_FillStamps puts it into the kept pairs; a pass
// that ends early drops them (f_Discard) and names their people (f_IsHeld),
// whose pairs the engine keeps as they were. A card
// that cannot be read is left as it is, and named to the user.
#include "IQXIO.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ABAddressBook;
class ABGroup;
class ABPerson;
class WSPSRawContact;
class WSPSStructuredPostal;

class PCIO_Sub_CT : public IQXIO
{
public:
    // The store's ID: the third part of the state file's name.
    static const QString storeID; // "AddressBook"

    PCIO_Sub_CT() = default;
    ~PCIO_Sub_CT() override;

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    qint64 f_FindItem(const std::any& item, QXBackList* list) override;
    QString f_GetID() override { return storeID; }
    // Entries past the people: the cards that could not be read, known by
    // the unique id they name; the engine leaves them and their pairs.
    bool f_IsNotRead(qint64 nindex) override;
    QStringList f_NotReadNames() override;
    // The person's name, else its card's file.
    QString f_NameOf(qint64 nid, qint64 nindex) override;
    bool f_IsOK() override { return true; }
    bool f_IsSame(const std::any&) override { return false; }
    bool f_Commit() override;
    void f_FillStamps(QXBackList& pairs) override;
    bool f_Discard() override;
    bool f_IsHeld(const QxBackItem& record) override;

    // The raw contact's values into the person; true.
    bool copyItemtoPC(const WSPSRawContact& contact, ABPerson& person);
    // An address value of the book.
    static QVariantMap getAddress(const WSPSStructuredPostal& postal);
    // Drops the phone's primary number or address where it is only the one
    // this side marks when the person prefers none, and the person had no
    // preference before (preferred*).
    static void keepPreferences(ABPerson& person, bool preferredNumber, bool preferredEmail);
    // What the phone cannot hold of a value it sent back unchanged: the
    // person's own label where the phone knows only a broader kind (a
    // custom label it keeps as "other", an instant-message label it never
    // keeps), and the preferred address, web address and handle.
    static void keepWhatThePhoneCannotHold(const ABPerson& before, ABPerson& person);
    // Puts the person into the groups the raw contact names (and "Zelto
    // Favorites" when starred); the caller saves.
    bool updateGroups(const WSPSRawContact& contact, ABPerson& person);
    static std::shared_ptr<ABGroup> findGroup(const QString& name, const QList<std::shared_ptr<ABGroup>>& groups);

    // nIDPC of a unique id: its leading decimal digits as a signed 32-bit
    // number, saturating; 0 when it starts otherwise.
    static qint64 idOfUniqueId(const QString& uid);
    // A person's record words: guidPC, ldtPC, nIDPC.
    static void fillRecord(const ABPerson& person, QxBackItem* record, qint64 nid);

    // What the last error was (the book's read or save), for the log.
    QString lastError() const { return m_error; }

private:
    std::shared_ptr<ABAddressBook> mABooks;
    QList<std::shared_ptr<ABPerson>> mPeople;
    QList<std::shared_ptr<ABGroup>> mGroups;
    QStringList mNotRead;
    // The people this pass added or changed, for their stamps once saved.
    QList<std::shared_ptr<ABPerson>> mWritten;
    // The GUIDs of the people this pass added, changed or removed.
    QSet<QByteArray> mHeld;
    QString m_error;
};
