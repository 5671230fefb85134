// A contacts plug-in for the whole-synchronisation tests, built as the
// bundle "Cardora" in a plug-ins folder of the tests' own: the real engine
// between a folder of JSON contact files on the computer (the file's time is
// its stamp) and the phone's contacts through the Phonio IO it is handed
// (the row's "sSync4", GMT text, is its stamp). A contact is a name and a
// number; pairs of a first sync match by both.
#include "TestCardoraShared.h"

#include "IQXDeivceIO.h"
#include "QXBundle.h"
#include "QXPlugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

struct CardContact
{
    QString name;
    QString number;
    bool operator==(const CardContact&) const = default;
};

std::atomic<TestCardoraPhoneReadHook> phoneReadHook{nullptr};

// ---- the computer side -----------------------------------------------------

class ContactFilesIO : public IQXIO
{
public:
    ContactFilesIO() : m_folder(testCardoraContactsFolder()) {}

    std::unique_ptr<QXBackList> f_GetEditList() override
    {
        if (!QDir().mkpath(m_folder.path()))
            return nullptr;
        m_listed.clear();
        const QStringList names = m_folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        auto list = std::make_unique<QXBackList>(names.size());
        for (const QString& name : names) {
            bool number = false;
            const qint64 id = QFileInfo(name).completeBaseName().toLongLong(&number);
            const std::optional<CardContact> contact = read(id);
            // A file that cannot be read is a failed read, never a missing contact.
            if (!number || !contact)
                return nullptr;
            QxBackItem record;
            fill(&record, id);
            list->f_AddItem(&record);
            m_listed.append(*contact);
        }
        return list;
    }
    std::any f_Get(qint64 nid, qint64) override
    {
        const std::optional<CardContact> contact = read(nid);
        return contact ? std::any(*contact) : std::any();
    }
    qint64 f_Add(const std::any& item, QxBackItem* prt) override
    {
        qint64 id = 1;
        for (const QString& name : m_folder.entryList({QStringLiteral("*.json")}, QDir::Files))
            id = std::max(id, QFileInfo(name).completeBaseName().toLongLong() + 1);
        return write(item, id, prt);
    }
    qint64 f_Set(const std::any& item, qint64 nid, qint64, QxBackItem* prt) override { return write(item, nid, prt); }
    qint64 f_Del(qint64 nid, qint64) override { return QFile::remove(pathOf(nid)) ? 0 : 1; }
    qint64 f_FindItem(const std::any& item, QXBackList* list) override
    {
        const auto* contact = std::any_cast<CardContact>(&item);
        if (!contact || !list)
            return -1;
        for (qint64 i = 0; i < list->f_Count() && i < m_listed.size(); ++i) {
            if (list->f_GetBackByIndex(i)->nUse != 1 && m_listed.at(i) == *contact)
                return i;
        }
        return -1;
    }
    bool f_IsOK() override { return true; }
    QString f_GetID() override { return QStringLiteral("contact-files"); }

private:
    QString pathOf(qint64 id) const { return m_folder.filePath(QString::number(id) + QStringLiteral(".json")); }
    std::optional<CardContact> read(qint64 id) const
    {
        QFile file(pathOf(id));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject())
            return std::nullopt;
        return CardContact{document[QLatin1String("name")].toString(), document[QLatin1String("number")].toString()};
    }
    void fill(QxBackItem* record, qint64 id) const
    {
        record->nIDPC = id;
        record->ldtPC = QFileInfo(pathOf(id)).lastModified().toMSecsSinceEpoch();
        record->nVerPC = 1;
    }
    qint64 write(const std::any& item, qint64 id, QxBackItem* prt)
    {
        const auto* contact = std::any_cast<CardContact>(&item);
        if (!contact)
            return 1;
        QSaveFile file(pathOf(id));
        const QJsonObject object{{QStringLiteral("name"), contact->name}, {QStringLiteral("number"), contact->number}};
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson()) < 0 || !file.commit())
            return 1;
        if (prt)
            fill(prt, id);
        return 0;
    }

    QDir m_folder;
    QList<CardContact> m_listed;
};

// ---- the phone side --------------------------------------------------------

class PhoneContactsIO : public IQXIO
{
public:
    explicit PhoneContactsIO(IQXDeivceIO* phone) { m_DC = phone; }

    std::unique_ptr<QXBackList> f_GetEditList() override
    {
        using MetaDataList = QList<std::shared_ptr<WSPSRawContactMetaData>>;
        const std::any rows = m_DC->getList();
        const auto* metadata = std::any_cast<MetaDataList>(&rows);
        if (!metadata) {
            m_failed = true;
            return nullptr;
        }
        auto list = std::make_unique<QXBackList>(metadata->size());
        for (const auto& row : *metadata) {
            if (!row || row->iDeleted() != 0)
                continue;
            QxBackItem record;
            record.nIDPH = row->lID();
            record.ldtPH = testCardoraStampOf(row->sSync4());
            record.nVerPH = row->iVersion();
            list->f_AddItem(&record);
        }
        return list;
    }
    std::any f_Get(qint64 nid, qint64) override
    {
        const std::any read = m_DC->getRecord(nid);
        const auto* contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(&read);
        const int reads = ++m_reads;
        if (const TestCardoraPhoneReadHook hook = phoneReadHook.load())
            hook(reads);
        if (reads == qEnvironmentVariableIntValue(testCardoraHoldVariable)) {
            std::printf("held %lld\n", static_cast<long long>(::getpid()));
            std::fflush(stdout);
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
        if (!contact || !*contact) {
            m_failed = true;
            return {};
        }
        const auto [name, number] = testCardoraNameAndNumber(**contact);
        return CardContact{name, number};
    }
    qint64 f_Add(const std::any& item, QxBackItem* prt) override
    {
        const auto body = contactOf(item, 0);
        if (!body)
            return 1;
        const std::any added = m_DC->addRecord(body);
        const auto* stored = std::any_cast<std::shared_ptr<WSPSRawContact>>(&added);
        const auto metadata = stored && *stored ? (*stored)->metadata() : nullptr;
        if (!metadata || metadata->lID() <= 0) {
            m_failed = true;
            return 1;
        }
        fill(prt, metadata->lID(), *body);
        return 0;
    }
    qint64 f_Set(const std::any& item, qint64 nid, qint64, QxBackItem* prt) override
    {
        const auto body = contactOf(item, nid);
        if (!body)
            return 1;
        if (!m_DC->editRecord(body).has_value()) {
            m_failed = true;
            return 1;
        }
        fill(prt, nid, *body);
        return 0;
    }
    qint64 f_Del(qint64 nid, qint64) override
    {
        if (m_DC->removeRecord(nid).has_value())
            return 0;
        m_failed = true;
        return 1;
    }
    qint64 f_AddEx(const std::any& item, QxBackItem*) override
    {
        if (!std::any_cast<CardContact>(&item))
            return 1;
        m_queued.append(item);
        return 0;
    }
    // The queued contacts one by one, in order: the engine pairs by position.
    qint64 f_GetAddData(QxBackItem* records, qint64 count) override
    {
        qint64 filled = 0;
        for (; filled < count && filled < m_queued.size(); ++filled) {
            if (f_Add(m_queued.at(filled), &records[filled]) != 0)
                break;
        }
        m_queued.clear();
        return filled;
    }
    bool f_IsOK() override { return m_DC && !m_failed; }
    QString f_GetID() override { return m_DC ? m_DC->getDeviceUUID() : QString(); }

private:
    // The phone's row of a contact, stamped now as the phone's own
    // application stamps the rows it writes.
    std::shared_ptr<WSPSRawContact> contactOf(const std::any& item, qint64 id) const
    {
        const auto* card = std::any_cast<CardContact>(&item);
        if (!card)
            return nullptr;
        return testCardoraPhoneRow(card->name, card->number, id, m_DC->accountName(), m_DC->accountType(),
                                   testCardoraGmtText(QDateTime::currentDateTimeUtc()));
    }
    static void fill(QxBackItem* record, qint64 id, const WSPSRawContact& written)
    {
        if (!record)
            return;
        record->nIDPH = id;
        record->ldtPH = testCardoraStampOf(written.metadata()->sSync4());
        record->nVerPH = 1;
    }

    QList<std::any> m_queued;
    int m_reads = 0;
    bool m_failed = false;
};

// ---- the plug-in -----------------------------------------------------------

class TestCardora : public QXPlugin
{
public:
    using QXPlugin::QXPlugin;
    ~TestCardora() override { exit(); }

    bool IsOK() override { return true; }
    std::unique_ptr<IQXIO> f_CreatePCIO() override { return std::make_unique<ContactFilesIO>(); }
    std::unique_ptr<IQXIO> f_CreatePHIO() override
    {
        return m_DCManager ? std::make_unique<PhoneContactsIO>(m_DCManager) : nullptr;
    }
    QString f_GetPlugID() override { return QStringLiteral("Cardora"); }
    bool f_IsContact() override { return true; }
};

class Principal : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Alive for the process, as the manager that drives it.
        static TestCardora* plugin = new TestCardora(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void testCardoraSetPhoneReadHook(TestCardoraPhoneReadHook hook)
{
    phoneReadHook.store(hook);
}

QX_EXPORT_PRINCIPAL_CLASS(Principal, "Cardora")
