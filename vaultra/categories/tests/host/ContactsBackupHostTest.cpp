// The contact categories end to end: the backup manager backs up and
// restores the emulated phone (tervane-host, reached through a FolderDevice
// that answers blocked numbers and the sync announcements from its table).
// 45 contacts in 3 groups and 2 blocked numbers become 45, 3 and 2 item
// files; a second backup fetches only the contact that changed; after the
// contacts and groups are wiped a restore recreates the groups by title and
// the contacts in batches of 20, 20 and 5, memberships on the new group ids.
#include "BARManager.h"
#include "BARManagerDelegate.h"
#include "ContactIO.h"
#include "ContactSyncMac.h"
#include "CryptKeyStore.h"
#include "SyncDirectory.h"

#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "FolderDevice.h"
#include "OBLOperation.h"
#include "OBLTemporaryHome.h"
#include "RUDURContactsService.h"
#include "TervaneHostRunner.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSNote.h"
#include "WSCollectionOfPSOrganization.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSCollectionOfPSSipAddress.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSCollectionOfPSWebsite.h"
#include "WSMyIDLong.h"
#include "WSPSContactGroup.h"
#include "WSPSEmail.h"
#include "WSPSEvent.h"
#include "WSPSGroupMembership.h"
#include "WSPSIm.h"
#include "WSPSNote.h"
#include "WSPSOrganization.h"
#include "WSPSPhone.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSSipAddress.h"
#include "WSPSStructuredName.h"
#include "WSPSStructuredPostal.h"
#include "WSPSWebsite.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMap>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

const QString phoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-000000000045");
const QStringList groupTitles = {QStringLiteral("Family"), QStringLiteral("Work"), QStringLiteral("Caf\u00e9 club")};
constexpr int contactCount = 45;

class RecordingDelegate : public BARManagerDelegate
{
public:
    bool answers(Method) const override { return true; }
    void backupAndRetoreStart(bool backup) override { starts.append(backup); }
    void backupAndRetoreEnd(bool cancelled, bool, const QList<qint32>& result) override
    {
        ends.append(cancelled);
        codes = result;
    }
    void backupAndRetoreFailed() override { ++failed; }

    QList<bool> starts;
    QList<bool> ends;
    QList<qint32> codes;
    int failed = 0;
};

// The contact as the copy rules carry it, ids and primary flags aside, its
// memberships by group title.
QString canonical(const WSPSRawContact& contact, const QHash<qint64, QString>& groupTitleById)
{
    QStringList parts;
    if (const auto name = contact.structuredName())
        parts << QStringLiteral("name:") + name->sGivenName() + u'|' + name->sMiddleName() + u'|' + name->sFamilyName() + u'|'
                     + name->sSuffix();
    const auto rows = [&](const QString& kind, const auto& collection, auto field) {
        QStringList texts;
        if (collection) {
            const auto list = field(*collection);
            for (const auto& row : list)
                texts << row;
        }
        texts.sort();
        parts << kind + u':' + texts.join(u';');
    };
    rows(QStringLiteral("phones"), contact.phones(), [](const WSCollectionOfPSPhone& c) {
        QStringList out;
        for (const auto& p : c.PSPhones().value_or(QList<std::shared_ptr<WSPSPhone>>()))
            out << p->sNumber() + u'/' + QString::number(p->iType());
        return out;
    });
    rows(QStringLiteral("emails"), contact.emails(), [](const WSCollectionOfPSEmail& c) {
        QStringList out;
        for (const auto& e : c.PSEmails().value_or(QList<std::shared_ptr<WSPSEmail>>()))
            out << e->sEmailAddr() + u'/' + QString::number(e->iEmailType());
        return out;
    });
    rows(QStringLiteral("organizations"), contact.organizations(), [](const WSCollectionOfPSOrganization& c) {
        QStringList out;
        for (const auto& o : c.PSOrganizations().value_or(QList<std::shared_ptr<WSPSOrganization>>()))
            out << o->sCompany() + u'/' + o->sTitle();
        return out;
    });
    rows(QStringLiteral("postals"), contact.structuredPostals(), [](const WSCollectionOfPSStructuredPostal& c) {
        QStringList out;
        for (const auto& p : c.PSStructuredPostals().value_or(QList<std::shared_ptr<WSPSStructuredPostal>>()))
            out << p->sStreet() + u'/' + p->sCity() + u'/' + p->sRegion() + u'/' + p->sCountry() + u'/'
                       + p->sPostCode() + u'/' + QString::number(p->iType());
        return out;
    });
    rows(QStringLiteral("notes"), contact.notes(), [](const WSCollectionOfPSNote& c) {
        QStringList out;
        for (const auto& n : c.PSNotes().value_or(QList<std::shared_ptr<WSPSNote>>()))
            out << n->sNote();
        return out;
    });
    rows(QStringLiteral("websites"), contact.websites(), [](const WSCollectionOfPSWebsite& c) {
        QStringList out;
        for (const auto& w : c.PSWebsites().value_or(QList<std::shared_ptr<WSPSWebsite>>()))
            out << w->sUrl();
        return out;
    });
    rows(QStringLiteral("ims"), contact.ims(), [](const WSCollectionOfPSIm& c) {
        QStringList out;
        for (const auto& i : c.PSIms().value_or(QList<std::shared_ptr<WSPSIm>>()))
            out << i->sData() + u'/' + QString::number(i->iProtocol()) + u'/' + i->sCustomProtocol();
        return out;
    });
    rows(QStringLiteral("events"), contact.events(), [](const WSCollectionOfPSEvent& c) {
        QStringList out;
        for (const auto& e : c.PSEvents().value_or(QList<std::shared_ptr<WSPSEvent>>()))
            out << e->sStartDate() + u'/' + QString::number(e->iType());
        return out;
    });
    rows(QStringLiteral("sip"), contact.sipAddresses(), [](const WSCollectionOfPSSipAddress& c) {
        QStringList out;
        for (const auto& s : c.PSSipAddresss().value_or(QList<std::shared_ptr<WSPSSipAddress>>()))
            out << s->sIpAddress() + u'/' + QString::number(s->iType());
        return out;
    });
    rows(QStringLiteral("groups"), contact.groupMemberships(), [&](const WSCollectionOfPSGroupMembership& c) {
        QStringList out;
        for (const auto& m : c.PSGroupMemberships().value_or(QList<std::shared_ptr<WSPSGroupMembership>>()))
            out << groupTitleById.value(m->lGroupRowID(), QStringLiteral("?"));
        return out;
    });
    if (const auto metadata = contact.metadata())
        parts << QStringLiteral("starred:") + QString::number(metadata->iStarred());
    return parts.join(u'\n');
}

QString seededContact(int i, const QList<qint64>& groupIds)
{
    QString xml = QStringLiteral("<PSRawContact><metadata><sAccountName>vorl</sAccountName>"
                                 "<sAccountType>com.zelto.android.vorl</sAccountType>"
                                 "<sSync4>2014-05-01 10:%1:%2</sSync4><iStarred>%3</iStarred></metadata>")
                      .arg(i / 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 7 == 0 ? 1 : 0);
    xml += QStringLiteral("<structuredName><sGivenName>%1</sGivenName>%2<sFamilyName>Family %3</sFamilyName>"
                          "</structuredName>")
               .arg(i == 3 ? QStringLiteral("Zo\u00eb") : QStringLiteral("Given %1").arg(i))
               .arg(i % 4 == 0 ? QStringLiteral("<sMiddleName>M</sMiddleName>") : QString())
               .arg(i);
    xml += QStringLiteral("<phones><PSPhone><sNumber>+41 79 555 %1</sNumber><iType>2</iType></PSPhone>").arg(1000 + i);
    if (i % 5 == 0)
        xml += QStringLiteral("<PSPhone><sNumber>044 000 %1</sNumber><iType>1</iType></PSPhone>").arg(1000 + i);
    xml += QStringLiteral("</phones>");
    if (i % 2 == 0)
        xml += QStringLiteral("<emails><PSEmail><sEmailAddr>c%1@example.org</sEmailAddr><iEmailType>1</iEmailType>"
                              "</PSEmail></emails>")
                   .arg(i);
    if (i % 3 == 0)
        xml += QStringLiteral("<organizations><PSOrganization><sCompany>Firm &amp; Co</sCompany><sTitle>T%1</sTitle>"
                              "</PSOrganization></organizations>")
                   .arg(i);
    if (i % 4 == 0)
        xml += QStringLiteral("<structuredPostals><PSStructuredPostal><sStreet>Street %1</sStreet><sCity>Z\u00fcrich"
                              "</sCity><sPostCode>8000</sPostCode><sCountry>CH</sCountry><iType>1</iType>"
                              "</PSStructuredPostal></structuredPostals>")
                   .arg(i);
    if (i % 6 == 0)
        xml += QStringLiteral("<notes><PSNote><sNote>note %1</sNote></PSNote></notes><websites><PSWebsite><sUrl>"
                              "https://example.org/%1</sUrl></PSWebsite></websites><ims><PSIm><sData>im%1</sData>"
                              "<iProtocol>5</iProtocol></PSIm></ims><events><PSEvent><sStartDate>1990-01-%2"
                              "</sStartDate><iType>3</iType></PSEvent></events>")
                   .arg(i)
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    xml += QStringLiteral("<groupMemberships><PSGroupMembership><lGroupRowID>%1</lGroupRowID></PSGroupMembership>"
                          "</groupMemberships>")
               .arg(groupIds.at(i % 3));
    return xml + QStringLiteral("</PSRawContact>");
}

template <class Record>
std::shared_ptr<Record> parsed(const QString& xml)
{
    OBLError error;
    const auto root = WSXMLDocument::rootElementWithData(xml.toUtf8(), &error);
    return root ? Record::initFromXML(*root) : nullptr;
}

QString withNamespace(const QString& root, const QString& content)
{
    return u'<' + root + QStringLiteral(" xmlns=\"urn:pavex:ruv:webservices\">") + content + QStringLiteral("</")
         + root + u'>';
}

int countRequests(const QList<DCStubRequest>& requests, const QByteArray& path)
{
    int n = 0;
    for (const DCStubRequest& request : requests)
        n += request.path == path ? 1 : 0;
    return n;
}

class vaultraContactsBackupHost : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        device->setIdentity(phoneUUID, QStringLiteral("ZELTO HX-1"), QStringLiteral("Test phone"));
        manager = BARManager::sharedBARManager();
        manager->setDelegate(&delegate);
        manager->setDevice(device);
        manager->setNeedFile(false);
        seedPhone();
    }
    void TearDown() override
    {
        manager->setDelegate(nullptr);
        manager->setDevice(nullptr);
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    void seedPhone()
    {
        OBLError error;
        for (const QString& title : groupTitles) {
            const auto group = parsed<WSPSContactGroup>(withNamespace(
                "PSContactGroup", QStringLiteral("<sTitle>") + title.toHtmlEscaped()
                                      + QStringLiteral("</sTitle><CGAccountName>vorl</CGAccountName>"
                                                     "<CGAccountType>com.zelto.android.vorl</CGAccountType>"
                                                     "<sSync4>2014-04-01 09:00:00</sSync4>")));
            const auto stored = RUDURContactsServiceAddContactGroup(*device, *group, 0, &error);
            ASSERT_TRUE(stored) << qPrintable(error.localizedDescription());
            groupIds.append(stored->lID());
        }
        QString contacts;
        for (int i = 0; i < contactCount; ++i)
            contacts += seededContact(i, groupIds);
        const auto body = parsed<WSCollectionOfPSRawContact>(withNamespace("rawContacts", contacts));
        ASSERT_TRUE(body);
        ASSERT_TRUE(RUDURContactsServiceAddRawContacts(*device, *body, 120, &error))
            << qPrintable(error.localizedDescription());
    }

    // Runs a job on a worker thread while the main thread delivers its notices.
    void runJob(const std::function<void(const OBLOperation&)>& job)
    {
        OBLOperation operation;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            job(operation);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        worker.join();
        QCoreApplication::processEvents();
    }

    QHash<qint64, QString> phoneGroupTitles()
    {
        QHash<qint64, QString> titles;
        const auto io = DeviceIO::initWithDevice<ContactIO>(device);
        for (const auto& group : io->getGroupList().value_or(QList<std::shared_ptr<WSPSContactGroup>>()))
            titles.insert(group->lID(), group->sTitle());
        return titles;
    }

    // Every contact of the account, canonical, sorted.
    QStringList phoneContacts()
    {
        const auto io = DeviceIO::initWithDevice<ContactIO>(device);
        const auto titles = phoneGroupTitles();
        QVariantList ids;
        for (const auto& metadata : io->getMetaDataList().value_or(QList<std::shared_ptr<WSPSRawContactMetaData>>()))
            ids.append(metadata->lID());
        QStringList contacts;
        for (const WSObjectPtr& item : io->getBatch(ids).value_or(WSObjectList()))
            contacts << canonical(*wsDowncast<WSPSRawContact>(item), titles);
        contacts.sort();
        return contacts;
    }

    QString categoryFolder(const QString& name) const
    {
        return SyncDirectory::syncDirectory() + u'/' + phoneUUID + u'/' + name;
    }
    int itemFiles(const QString& name) const
    {
        return int(QDir(categoryFolder(name)).entryList({QStringLiteral("*.xml")}, QDir::Files).size());
    }

    void wipeContactsAndGroups()
    {
        const std::string path = host.phoneRoot() + "/data/databases/com.android.contacts/contacts2.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, "DELETE FROM data; DELETE FROM raw_contacts; DELETE FROM groups;", nullptr,
                                    nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    OBLTemporaryHome home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    std::shared_ptr<BARManager> manager;
    RecordingDelegate delegate;
    QList<qint64> groupIds;
};

TEST_F(vaultraContactsBackupHost, backsUpFetchesOnlyWhatChangedAndRestoresAfterAWipe)
{
    const QStringList original = phoneContacts();
    ASSERT_EQ(original.size(), contactCount);

    // First backup: everything fetched ahead, 20 ids a request.
    const int before = int(device->frontRequests().size());
    runJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doBackupOp(op)); });
    ASSERT_EQ(delegate.ends, QList<bool>{false});
    EXPECT_TRUE(delegate.codes.contains(BARManager::CodeContacts));
    EXPECT_EQ(itemFiles("Contact"), contactCount);
    EXPECT_EQ(itemFiles("ContactGroup"), 3);
    EXPECT_EQ(itemFiles("BlockedNumber"), 2);
    const QList<DCStubRequest> first = device->frontRequests().mid(before);
    EXPECT_EQ(countRequests(first, "/ContactsService/getRawContacts"), 3);
    EXPECT_EQ(countRequests(first, "/ContactsService/getRawContact"), 0);
    EXPECT_EQ(countRequests(first, "/ContactsService/prepareForSyncing"), 1);
    EXPECT_EQ(countRequests(first, "/ContactsService/endSyncing"), 1);

    // One contact changes on the phone: the next backup fetches it alone.
    const auto io = DeviceIO::initWithDevice<ContactIO>(device);
    const auto listed = io->getMetaDataList().value();
    const qint64 changedId = listed.at(7)->lID();
    auto changed = io->getRawContact(changedId);
    ASSERT_TRUE(changed);
    changed->structuredName()->setSGivenName(QStringLiteral("Renamed"));
    changed->metadata()->setSSync4(QStringLiteral("2015-06-01 12:00:00"));
    ASSERT_TRUE(io->editRawContact(changed));

    const int beforeSecond = int(device->frontRequests().size());
    runJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doBackupOp(op)); });
    ASSERT_EQ(delegate.ends, (QList<bool>{false, false}));
    const QList<DCStubRequest> second = device->frontRequests().mid(beforeSecond);
    EXPECT_EQ(countRequests(second, "/ContactsService/getRawContacts"), 0);
    ASSERT_EQ(countRequests(second, "/ContactsService/getRawContact"), 1);
    for (const DCStubRequest& request : second) {
        if (request.path == "/ContactsService/getRawContact") {
            EXPECT_TRUE(request.query.startsWith("contactId=" + QByteArray::number(changedId) + '&')) << request.query.constData();
        }
    }
    EXPECT_EQ(itemFiles("Contact"), contactCount);
    ContactSyncMac backedUp(io);
    backedUp.setIsBackup(true);
    ASSERT_TRUE(backedUp.getList());
    const auto stored = wsDowncast<WSPSRawContact>(backedUp.get(changedId));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->structuredName()->sGivenName(), "Renamed");

    const QStringList beforeWipe = phoneContacts();
    wipeContactsAndGroups();
    ASSERT_TRUE(phoneContacts().isEmpty());

    const int beforeRestore = int(device->frontRequests().size());
    runJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doRestoreOp(op, phoneUUID, false)); });
    ASSERT_EQ(delegate.ends, (QList<bool>{false, false, false}));
    const QList<DCStubRequest> restore = device->frontRequests().mid(beforeRestore);
    EXPECT_EQ(countRequests(restore, "/ContactsService/addContactGroup"), 3);
    EXPECT_EQ(countRequests(restore, "/ContactsService/addBlockedNumber"), 0);
    QList<int> batches;
    for (const DCStubRequest& request : restore) {
        if (request.path == "/ContactsService/addRawContacts")
            batches.append(int(request.body.count("<PSRawContact")));
    }
    EXPECT_EQ(batches, (QList<int>{20, 20, 5}));

    const QHash<qint64, QString> newGroups = phoneGroupTitles();
    EXPECT_EQ(QStringList(newGroups.values()).size(), 3);
    for (auto group = newGroups.cbegin(); group != newGroups.cend(); ++group)
        EXPECT_FALSE(groupIds.contains(group.key())) << group.key();
    EXPECT_EQ(phoneContacts(), beforeWipe);
}

TEST_F(vaultraContactsBackupHost, aJobsLogHoldsNoSecret)
{
    const QString password = QStringLiteral("Tr0ub4dor&3-secret");
    manager->setPassword(password, phoneUUID);
    DCLogCapture capture;
    runJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doBackupOp(op)); });
    runJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doRestoreOp(op, phoneUUID, true)); });
    ASSERT_EQ(delegate.ends, (QList<bool>{false, false}));
    const QString log = capture.lines().join(u'\n');
    EXPECT_FALSE(log.isEmpty());
    const QString cryptKey = BARManager::getCryptKeyByUUID(phoneUUID);
    ASSERT_FALSE(cryptKey.isEmpty());
    for (const QString& secret : {password, cryptKey, CryptKeyStore::masterKey()})
        EXPECT_FALSE(log.contains(secret)) << qPrintable(log);
    // Personal data only as counts: no name or number of a contact.
    EXPECT_FALSE(log.contains(QStringLiteral("Given 1"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("+41 79 555"))) << qPrintable(log);
}

} // namespace
