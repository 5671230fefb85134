#pragma once
// The Cardora end-to-end fixture: the real manager loads the bundle from a
// plug-ins folder of the tests' own and keeps a folder of vCards in step
// with the emulated phone (tervane-host); the phone's contacts IO to look
// and edit there as its applications do, and the helpers that compare both
// sides and run Debian's python3 (its vobject) on the cards.
#include "CardoraTestSupport.h"
#include "PCIO_Sub_CT.h"
#include "PHIO_Sub_CT.h"
#include "PimoraManager.h"

#include "ABAddressBook.h"
#include "ABGroup.h"
#include "ABPerson.h"
#include "ChildProgram.h"
#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "FolderDevice.h"
#include "IQXSyncPlugin.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "QXContactIO.h"
#include "TervaneHostRunner.h"

#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSPSContactGroup.h"
#include "WSPSGroupMembership.h"
#include "WSremoveRawContactRetval.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace cardora_emulated {

using namespace cardora_test;

const QString phoneUUID = QStringLiteral("CARDORA-PHONE-1");
const QString kAccountName = QStringLiteral("vorl");
const QString kAccountType = QStringLiteral("com.zelto.android.vorl");

class AnsweringDelegate : public PimoraDelegate
{
public:
    bool needDelMore(const QVariant&) override
    {
        const std::scoped_lock lock(mutex);
        ++asked;
        return answer;
    }
    void isDoingASync(bool) override {}
    void updateProcess(const QVariant&, const QVariant&) override {}
    void itemsNotRead(int, const QStringList& names) override
    {
        const std::scoped_lock lock(mutex);
        notRead << names;
    }

    std::mutex mutex;
    bool answer = true;
    int asked = 0;
    QStringList notRead;
};

// The phone's stamp of an edit, one second later each time: the emulated
// phone stamps none, the maker's application does.
inline QString nextStamp()
{
    static QDateTime stamp = QDateTime::currentDateTimeUtc().addSecs(-3600);
    stamp = stamp.addSecs(1);
    return stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class CardoraOnEmulatedPhone : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        folder = QDir(homePath()).filePath(QStringLiteral("AddressBook"));
        QSettings().setValue(QLatin1String(ABAddressBook::folderSettingKey), folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        device->setIdentity(phoneUUID, QStringLiteral("Zelto"), QStringLiteral("Phone"));
        phone = phonio::QXContactIO::initWithDevice(device);
        ASSERT_TRUE(phone);
        stateFolder = QDir(homePath()).filePath(QStringLiteral("Pimora"));
        manager = std::make_unique<PimoraManager>(QStringLiteral(CARDORA_TEST_PLUGINS_DIR), stateFolder);
        manager->setDelegate(&delegate);
        manager->initWithID(device, {}, false);
        // The plug-in lives for the process: back to idle.
        if (auto* plugin = manager->plugin(IPimora::AddressBook))
            plugin->stopSync();
    }
    void TearDown() override
    {
        if (manager) {
            manager->stopSync(IPimora::AddressBook);
            manager->setDelegate(nullptr);
            manager.reset();
        }
        phone.reset();
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLHomeTest::TearDown();
    }

    // One run of the module under an engine rule (0 Mac wins, 1 phone
    // wins, 2 newer wins: here the book, whose files are newer than the
    // phone's stamps; 3 keep both); its status at the end.
    int run(int rule)
    {
        // The pages offer three choices; the engine's rule is set on the
        // plug-in once the module is current.
        manager->setSyncRules(IPimora::AddressBook, 0);
        manager->plugin(IPimora::AddressBook)->setSyncRules(rule);
        if (!manager->startSync(IPimora::AddressBook))
            return -100;
        const bool ended = obltest::spinUntil(
            [&] {
                return manager->getSyncProcess(IPimora::AddressBook) == 100
                    || manager->getSyncStatus(IPimora::AddressBook) != IPimora::Running;
            },
            120000);
        const int status = ended ? manager->getSyncStatus(IPimora::AddressBook) : -101;
        const int progress = manager->getSyncProcess(IPimora::AddressBook);
        manager->stopSync(IPimora::AddressBook);
        manager->plugin(IPimora::AddressBook)->waitUntilIdle(std::chrono::seconds(120));
        const int result = status == IPimora::Running && progress == 100 ? 0 : status;
        // What the run said, to read when it was expected to succeed.
        runLog = logs.lines();
        if (qEnvironmentVariableIsSet("CARDORA_TEST_LOG"))
            qInfo("%s", qUtf8Printable(runLog.join(u'\n')));
        logs.clear();
        return result;
    }

    std::shared_ptr<ABPerson> person(const QString& first, const QString& last, const QStringList& emails = {},
                                     const QStringList& numbers = {})
    {
        auto p = std::make_shared<ABPerson>();
        p->setValue(first, kABFirstNameProperty);
        p->setValue(last, kABLastNameProperty);
        ABMultiValue mails, phones;
        for (const QString& e : emails)
            mails.addValue(e, kABWorkLabel);
        for (const QString& n : numbers)
            phones.addValue(n, kABPhoneMobileLabel);
        if (mails.count())
            p->setValue(QVariant::fromValue(mails), kABEmailProperty);
        if (phones.count())
            p->setValue(QVariant::fromValue(phones), kABPhoneProperty);
        return p;
    }

    void addToBook(const QList<std::shared_ptr<ABPerson>>& people)
    {
        auto book = ABAddressBook::sharedAddressBook();
        ASSERT_TRUE(book);
        for (const auto& p : people)
            ASSERT_TRUE(book->addRecord(p));
        ASSERT_TRUE(book->save());
    }

    // A contact added on the phone as its own application would.
    qint64 addOnPhone(const std::shared_ptr<WSPSRawContact>& contact)
    {
        auto metadata = contact->metadata();
        metadata->setSAccountName(kAccountName);
        metadata->setSAccountType(kAccountType);
        metadata->setSSync4(nextStamp());
        for (const int field : {WSPSRawContactMetaData::ksAccountName, WSPSRawContactMetaData::ksAccountType,
                                WSPSRawContactMetaData::ksSync4})
            CTMark(*metadata, field);
        const auto stored = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->addRecord(contact));
        return stored && stored->metadata() ? stored->metadata()->lID() : -1;
    }

    // Rewrites a phone contact with a new stamp.
    bool editOnPhone(qint64 id, const std::function<void(WSPSRawContact&)>& edit)
    {
        const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(id));
        if (!contact)
            return false;
        edit(*contact);
        contact->metadata()->setSSync4(nextStamp());
        CTMark(*contact->metadata(), WSPSRawContactMetaData::ksSync4);
        CTMark(*contact->metadata(), WSPSRawContactMetaData::klID);
        for (int field = 0; field < WSPSRawContact::FieldCount; ++field) {
            if (contact->valueAt(field).index() != 0)
                CTMark(*contact, field);
        }
        return phone->editRecord(contact).has_value();
    }

    QList<qint64> phoneIDs()
    {
        const std::any rows = phone->getList();
        QList<qint64> ids;
        for (const auto& row : std::any_cast<phonio::QXContactIO::MetaDataList>(rows)) {
            if (row && row->iDeleted() == 0)
                ids.append(row->lID());
        }
        return ids;
    }

    QList<std::shared_ptr<WSPSContactGroup>> phoneGroups()
    {
        const std::any groups = phone->getGroupList();
        // No list and no error: a phone without groups.
        const auto* list = std::any_cast<QList<std::shared_ptr<WSPSContactGroup>>>(&groups);
        return list ? *list : QList<std::shared_ptr<WSPSContactGroup>>();
    }

    // Every contact of a side in one comparable text: the fields as the
    // person's side would send them, then the groups (the star as
    // "Zelto Favorites"), sorted.
    using Side = std::vector<std::string>;
    static std::string canonical(const ABPerson& person, QStringList groups)
    {
        groups.sort();
        QByteArray xml = f_WSPSRawContact(person, QString(), QString(), -1)->toXMLDocument("c");
        xml = xml.mid(xml.indexOf("?>") + 2);
        // The star is among the groups (a person in a book says when it
        // has none).
        xml.replace("<iStarred>1</iStarred>", "");
        xml.replace("<iStarred>0</iStarred>", "");
        return (xml + '|' + groups.join(u'|').toUtf8()).toStdString();
    }

    Side bookSide()
    {
        Side texts;
        auto book = ABAddressBook::sharedAddressBook();
        // A person's groups: those of its categories and the group cards
        // that name it.
        for (const auto& p : book->people()) {
            QStringList groups;
            for (const auto& group : p->parentGroups())
                groups.append(group->name());
            texts.push_back(canonical(*p, groups));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    Side phoneSide()
    {
        const auto groups = phoneGroups();
        Side texts;
        for (const qint64 id : phoneIDs()) {
            const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(id));
            ABPerson p(QStringLiteral("x"));
            PCIO_Sub_CT().copyItemtoPC(*contact, p);
            QStringList names;
            if (contact->metadata()->iStarred() == 1)
                names.append(kZeltoFavorites);
            if (const auto memberships = contact->groupMemberships()) {
                for (const auto& m : memberships->PSGroupMemberships().value_or(QList<std::shared_ptr<WSPSGroupMembership>>())) {
                    for (const auto& g : groups) {
                        if (m->lGroupRowID() != 0 && g->lID() == m->lGroupRowID())
                            names.append(g->sTitle());
                    }
                }
            }
            texts.push_back(canonical(p, names));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    void expectBothSidesEqual(int count)
    {
        const Side book = bookSide();
        EXPECT_EQ(book.size(), count);
        EXPECT_EQ(book, phoneSide());
    }

    QByteArray stateFileBytes()
    {
        const QStringList files = QDir(stateFolder).entryList({QStringLiteral("QXPlugCT_*")}, QDir::Files);
        if (files.isEmpty())
            return {};
        QFile file(QDir(stateFolder).filePath(files.first()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString folder;
    QString stateFolder;
    zuza_test::TervaneHostRunner host;
    FolderDevicePtr device = std::make_shared<FolderDevice>();
    std::unique_ptr<phonio::QXContactIO> phone;
    AnsweringDelegate delegate;
    std::unique_ptr<PimoraManager> manager;
    DCLogCapture logs;
    QStringList runLog;
};

inline QString shortLabel(QString label)
{
    return label.remove(QStringLiteral("_$!<")).remove(QStringLiteral(">!$_"));
}

// A contact as lines "KIND=value", the primary or preferred entry of a
// multi-value marked with a "*", its groups last.
inline QStringList describe(const ABPerson& person, QStringList groups)
{
    QStringList out;
    const auto text = [&](const QString& property) { return person.valueForProperty(property).toString(); };
    out << QStringLiteral("N=%1|%2|%3|%4|%5")
               .arg(text(kABLastNameProperty), text(kABFirstNameProperty), text(kABMiddleNameProperty),
                    text(kABTitleProperty), text(kABSuffixProperty));
    for (const auto* property : {&kABNicknameProperty, &kABOrganizationProperty, &kABNoteProperty}) {
        if (!text(*property).isEmpty())
            out << *property + u'=' + text(*property);
    }
    const auto multi = [&](const char* kind, const QString& property, auto valueText) {
        const ABMultiValue values = person.multiValueForProperty(property);
        for (qsizetype i = 0; i < values.count(); ++i)
            out << QStringLiteral("%1=%2:%3%4")
                       .arg(QLatin1String(kind), shortLabel(values.labelAtIndex(i)), valueText(values.valueAtIndex(i)),
                            values.primaryIndex() == i ? QStringLiteral("*") : QString());
    };
    multi("TEL", kABPhoneProperty, [](const QVariant& value) { return value.toString(); });
    multi("ADR", kABAddressProperty, [](const QVariant& value) {
        const QVariantMap address = value.toMap();
        QStringList parts;
        for (const auto* key : {&kABAddressPOBoxKey, &kABAddressExtendedKey, &kABAddressStreetKey,
                                &kABAddressCityKey, &kABAddressStateKey, &kABAddressZIPKey, &kABAddressCountryKey})
            parts << address.value(*key).toString();
        return parts.join(u'|');
    });
    multi("DATE", kABOtherDatesProperty, [](const QVariant& value) { return value.toDate().toString(Qt::ISODate); });
    if (!person.imageData().isEmpty())
        out << QStringLiteral("PHOTO=") + QString::fromLatin1(person.imageData().toHex());
    groups.sort();
    for (const QString& group : std::as_const(groups))
        out << QStringLiteral("GROUP=") + group;
    return out;
}

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs python3 (Debian's, with vobject) on a script; its standard output,
// or the failure. A child of posix_spawn, which the thread checker follows
// (a QProcess child starts from a thread of Qt's it cannot see).
inline QByteArray python(const QString& script, const QStringList& arguments, QString* failure)
{
    ChildProgram child(QStringList{QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), script} + arguments);
    if (!child.start()) {
        *failure = QStringLiteral("python3 could not be started");
        return {};
    }
    // Its output is read as it comes, so that a long one never blocks it;
    // the limit only guards against a hang.
    QElapsedTimer running;
    running.start();
    while (child.running() && running.elapsed() < 120000)
        child.output(std::chrono::milliseconds(200));
    const std::optional<int> code = child.waitExit(std::chrono::seconds(5));
    const QByteArray output = child.output();
    if (code != 0) {
        *failure = QStringLiteral("python3 ended with %1").arg(code ? *code : -1);
        return {};
    }
    return output;
}

// An export of many cards: every card goes to the phone; a contact the

} // namespace cardora_emulated
