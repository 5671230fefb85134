#include "QXPlugin.h"

#include "IQXDeivceIO.h"
#include "IQXPub.h"
#include "QXFileDB.h"
#include "QXUtility.h"

#include "PCLogControl.h"
#include "PropertyListReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>

#include <plist/plist.h>

#include <cstdlib>
#include <vector>

namespace {

int gMaxBatNum = 20;
int gLog = 1;

// A key of a pair record in a hash index: the Mac key (ID or GUID, with the
// occurrence time where it counts) or the phone ID.
struct PairKey
{
    qint64 a = 0;
    qint64 b = 0;
    qint64 c = 0;
    bool operator==(const PairKey& other) const { return a == other.a && b == other.b && c == other.c; }
};

// Index of a list by a key; later records win, as the list's own finders
// (which walk from the end) answer. The slots lie in one array, probed in
// turn from the key's hash: a pass over many unchanged pairs looks up every
// record, and a table of one allocation per record made the cost of each
// look-up grow with the list (each a miss of the processor's caches).
class PairIndex
{
public:
    template<class KeyOf>
    PairIndex(const QXBackList* list, KeyOf keyOf)
    {
        if (!list)
            return;
        const qint64 count = list->f_Count();
        // At most two thirds full, so that a probe ends soon.
        std::size_t capacity = 16;
        while (capacity < std::size_t(count) + std::size_t(count) / 2)
            capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        for (qint64 i = 0; i < count; ++i) {
            const PairKey key = keyOf(*list->f_GetBackByIndex(i));
            Slot* slot = &m_slots[hashOf(key) & m_mask];
            while (slot->index >= 0 && !(slot->key == key))
                slot = &m_slots[std::size_t(slot - m_slots.data() + 1) & m_mask];
            slot->key = key;
            slot->index = i;
        }
    }
    qint64 find(const PairKey& key) const
    {
        if (m_slots.empty())
            return -1;
        std::size_t at = hashOf(key) & m_mask;
        while (m_slots[at].index >= 0) {
            if (m_slots[at].key == key)
                return m_slots[at].index;
            at = (at + 1) & m_mask;
        }
        return -1;
    }

private:
    struct Slot
    {
        PairKey key;
        qint64 index = -1;
    };

    // The key's words mixed so that the low bits (the slot) depend on all
    // of them: IDs are often consecutive.
    static std::size_t hashOf(const PairKey& key)
    {
        auto mix = [](quint64 value) {
            value ^= value >> 30;
            value *= 0xbf58476d1ce4e5b9ULL;
            value ^= value >> 27;
            value *= 0x94d049bb133111ebULL;
            return value ^ (value >> 31);
        };
        quint64 hash = mix(quint64(key.a));
        hash = mix(hash ^ quint64(key.b) ^ 0x9e3779b97f4a7c15ULL);
        hash = mix(hash ^ quint64(key.c) ^ 0x632be59bd9b4e019ULL);
        return std::size_t(hash);
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

PairKey phoneKey(const QxBackItem& item)
{
    return {item.nIDPH, 0, 0};
}

void copyPhonePart(QxBackItem* to, const QxBackItem& from)
{
    to->nIDPH = from.nIDPH;
    to->ldtPH = from.ldtPH;
    to->nVerPH = from.nVerPH;
}

void copyMacPart(QxBackItem* to, const QxBackItem& from)
{
    to->nIDPC = from.nIDPC;
    to->ldtPC = from.ldtPC;
    to->nVerPC = from.nVerPC;
}

void copyGuidWords(QxBackItem* to, const QxBackItem& from)
{
    to->dataTmp[0] = from.dataTmp[0];
    to->dataTmp[1] = from.dataTmp[1];
}

// B: the phone part, occurrence time and words 8-9 of a phone record.
QxBackItem phoneRecord(const QxBackItem& ph)
{
    QxBackItem b;
    copyPhonePart(&b, ph);
    b.occurrenceTime = ph.occurrenceTime;
    copyGuidWords(&b, ph);
    return b;
}

// A: the Mac part, words 8-9 and occurrence time of a Mac record.
QxBackItem macRecord(const QxBackItem& pc)
{
    QxBackItem a;
    copyMacPart(&a, pc);
    copyGuidWords(&a, pc);
    a.occurrenceTime = pc.occurrenceTime;
    return a;
}

// B takes A's Mac ID, stamp, words 8-9 and occurrence time.
void takeMacSide(QxBackItem* b, const QxBackItem& a)
{
    b->nIDPC = a.nIDPC;
    b->ldtPC = a.ldtPC;
    copyGuidWords(b, a);
    b->occurrenceTime = a.occurrenceTime;
}

std::optional<int> guardThreshold(qint64 deletions, qint64 total)
{
    if (total <= 0 || deletions > total)
        return std::nullopt;
    const double share = deletions * 100.0 / total;
    if (total >= 51 && share > 25.0)
        return 25;
    if (total <= 50 && share > 50.0)
        return 50;
    return std::nullopt;
}

// A setting's number; nothing for another kind of value.
QVariant settingNumber(const QVariantMap& settings, const char* key)
{
    const QVariant value = settings.value(QLatin1String(key));
    return value.typeId() == QMetaType::LongLong ? value : QVariant();
}

} // namespace

// What one pass carries: the stop rules, the progress and the change flag.
struct QXPlugin::Pass
{
    QXPlugin& plugin;
    qint64 running = 0;
    qint64 total = 0;
    qint64 done = 0;
    bool changed = false;
    bool failed = false;

    explicit Pass(QXPlugin& owner) : plugin(owner) {}

    void start(qint64 items)
    {
        total = items;
        running = plugin.m_ioPH && plugin.m_ioPH->f_IsOK() ? plugin.m_Status.load() : 0;
    }
    // Before each item: false when the pass must end.
    bool goOn() const
    {
        return !failed && running != 0 && plugin.m_Status != 0 && !plugin.mbExit && !plugin.superseded();
    }
    // After each item.
    void itemDone()
    {
        ++done;
        if (!plugin.m_ioPH->f_IsOK())
            running = 0;
        // Below 100 until the run has succeeded.
        plugin.m_Process = total > 0 ? std::min<qint64>(99, done * 99 / total) : 0;
    }
    void fail()
    {
        failed = true;
        running = 0;
    }
    // An item its side could not read: while that side still answers, the
    // item is left as it stands (its pair kept) and named at the run's end,
    // and the pass goes on; a side that no longer answers ends the pass.
    void unreadable(IQXIO& io, qint64 nid, qint64 index)
    {
        if (!io.f_IsOK()) {
            fail();
            return;
        }
        const QString name = io.f_NameOf(nid, index);
        PCLogControl::outputLog("Pimora log: item not read, left as it is: %s", qUtf8Printable(name));
        plugin.m_itemsLeft.append(name);
    }
    bool endedWell() const
    {
        return !failed && running != 0 && plugin.m_Status != 0 && !plugin.mbExit && !plugin.superseded();
    }
};

QXPlugin::QXPlugin(const QString& settingsFolder)
{
    QXInitEngineValues();
    if (!settingsFolder.isEmpty())
        logSettingFile(settingsFolder);
}

QXPlugin::~QXPlugin()
{
    exit();
}

int QXPlugin::maxBatchCount()
{
    return gMaxBatNum;
}

int QXPlugin::logSetting()
{
    return gLog;
}

void QXPlugin::logSettingFile(const QString& settingsFolder)
{
    const QString path = QDir(settingsFolder).filePath(QStringLiteral("setting.xml"));
    // The file may have been edited by hand: the bounded reader reads it,
    // and one that cannot be read is written afresh with the defaults.
    QString error;
    if (const std::optional<QVariantMap> root = PropertyListReader::readDictionaryFile(path, &error)) {
        const QVariant log = settingNumber(*root, "log");
        const QVariant maxNum = settingNumber(*root, "maxNum");
        if (log.isValid())
            gLog = int(log.toLongLong());
        if (maxNum.isValid() && maxNum.toLongLong() > 0)
            gMaxBatNum = int(maxNum.toLongLong());
        return;
    }
    if (QFileInfo::exists(path))
        PCLogControl::outputLog("Pimora log: %s", qPrintable(error));
    PCLogControl::outputLog("Pimora log: Saving dict File: %s", qPrintable(path));
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "log", plist_new_uint(uint64_t(gLog)));
    plist_dict_set_item(dict, "maxNum", plist_new_uint(uint64_t(gMaxBatNum)));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict, &xml, &length);
    const QByteArray bytes(xml, int(length));
    std::free(xml);
    plist_free(dict);
    auto write = [&] {
        QFile file(path + QStringLiteral(".tmp"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        return QFile::rename(path + QStringLiteral(".tmp"), path);
    };
    if (write())
        return;
    QFile::remove(path + QStringLiteral(".tmp"));
    if (QFile::exists(path) && QFile::remove(path) && write())
        return;
    QFile::remove(path + QStringLiteral(".tmp"));
    PCLogControl::outputLog("Pimora log: Save dict File failed: %s", qPrintable(path));
}

qint64 QXPlugin::initPlugin(IQXDeivceIO* phoneIO, IQXPub* pub)
{
    m_DCManager = phoneIO;
    m_pQXPub = pub;
    m_pFileDB = pub ? pub->queryInterface(QStringLiteral("QXFileDB")) : nullptr;
    return 0;
}

qint64 QXPlugin::setiPhoneMigration(iPhoneMigrationManager* migrationManager)
{
    m_iPMManager = migrationManager;
    return 0;
}

qint64 QXPlugin::startSync(const QString&)
{
    // The worker starts with the first run, once the plug-in object is
    // whole: it calls the subclass's hooks.
    startThread();
    stopSync();
    {
        const std::scoped_lock lock(m_mutex);
        if (m_Status == statusRunning)
            return 1;
        // Progress of an earlier run must not show as this run's end.
        m_Process = 0;
        m_Status = statusRunning;
        ++m_startRequests;
    }
    m_wakeCondition.notify_all();
    return 0;
}

qint64 QXPlugin::stopSync(const QString&)
{
    PCLogControl::outputLog("Pimora log: Stop Sync");
    {
        const std::scoped_lock lock(m_mutex);
        m_Status = statusIdle;
    }
    m_wakeCondition.notify_all();
    return 0;
}

qint64 QXPlugin::getSyncProcess(const QString&)
{
    return m_Process;
}

qint64 QXPlugin::getSyncStatus()
{
    return m_Status;
}

qint64 QXPlugin::setSyncRules(qint64 rule)
{
    m_rule = rule;
    return 0;
}

qint64 QXPlugin::setSyncPeriod(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end)
{
    const std::scoped_lock lock(m_settingsMutex);
    m_startTime = start ? *start : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    m_ldtstart = start ? start->toMSecsSinceEpoch() / 1000 * 1000 : 0;
    m_endTime = end ? *end : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    m_ldtend = end ? end->toMSecsSinceEpoch() / 1000 * 1000 : 0;
    return 0;
}

void QXPlugin::setStorageType(const QString& storageType)
{
    const std::scoped_lock lock(m_settingsMutex);
    m_storageType = storageType;
}

bool QXPlugin::waitUntilIdle(OBLClock::Duration limit)
{
    std::unique_lock lock(m_mutex);
    return OBLClock::current()->waitFor(lock, m_wakeCondition, limit, [this] {
        return mbExit || (!m_busy && m_startsHandled == m_startRequests);
    });
}

void QXPlugin::exit()
{
    stopSync();
    exitThread();
}

std::any QXPlugin::f_LoadBK(const QString&)
{
    return {};
}

void QXPlugin::f_saveBK(const QString&) {}

qint64 QXPlugin::f_PHSTATE(const std::any&, const std::any&)
{
    return -1;
}

qint64 QXPlugin::f_PCSTATE(const std::any&, const std::any&)
{
    return -1;
}

void QXPlugin::mainFunction()
{
    std::unique_lock lock(m_mutex);
    m_wakeCondition.wait(lock, [this] { return mbExit || m_startsHandled != m_startRequests; });
    if (mbExit)
        return;
    m_startsHandled = m_startRequests;
    m_runStart = m_startsHandled;
    if (m_Status != statusRunning)
        return;
    m_busy = true;
    lock.unlock();
    if (IsOK()) {
        SyncThread();
    } else {
        // The target application is missing: the run cannot start.
        PCLogControl::outputLog("Pimora log: sync target missing, plugid %s", qPrintable(f_GetPlugID()));
        markFailed();
    }
    lock.lock();
    m_busy = false;
    lock.unlock();
    m_wakeCondition.notify_all();
}

void QXPlugin::markFailed()
{
    if (superseded())
        return;
    qint64 running = statusRunning;
    m_Status.compare_exchange_strong(running, statusFailed);
}

void QXPlugin::SyncThread()
{
    QElapsedTimer timer;
    timer.start();
    PCLogControl::outputLog("Pimora log: start Sync..PCIO, plugid %s", qPrintable(f_GetPlugID()));
    bool failed = false;
    auto failRun = [this, &failed] {
        failed = true;
        // A stop by stopSync stays 0; anything else that ends a run early
        // is a failure the caller must see.
        markFailed();
    };

    m_ioPC = f_CreatePCIO();
    m_ioPH = f_CreatePHIO();
    QString statePath;
    QString key;
    QString instance;
    bool reset = false;
    do {
        if (!m_ioPH || !m_ioPC) {
            failRun();
            break;
        }
        m_Process = 0;
        const QString phoneID = m_ioPH->f_GetID();
        if (phoneID.isEmpty()) {
            PCLogControl::outputLog("Pimora log: get mobile serial failed, the sync db is error!!!");
            failRun();
            break;
        }
        PCLogControl::outputLog("Pimora log: get mobile serial: %s", qPrintable(phoneID));
        const QString pcID = m_ioPC->f_GetID();
        PCLogControl::outputLog("Pimora log: start Sync..PCID %s, PluginID %s", qPrintable(pcID),
                                qPrintable(f_GetPlugID()));
        statePath = m_pFileDB ? m_pFileDB->getModuleDB(f_GetPlugID(), phoneID, pcID) : QString();
        if (statePath.isEmpty()) {
            PCLogControl::outputLog("Pimora log: no usable state file for this phone and store");
            failRun();
            break;
        }
        const qint64 rule = m_rule;
        reset = m_pQXPub && m_pQXPub->isFactoryReset();
        instance = m_pQXPub ? m_pQXPub->instanceID() : QString();
        key = QFileInfo(statePath).completeBaseName();
        QString stored;
        {
            QSettings settings;
            settings.beginGroup(QStringLiteral("Pimora"));
            stored = settings.value(key).toString();
            if (!settings.contains(key))
                stored = QString();
        }
        const bool stateExists = QFile::exists(statePath);
        bool newFirst = false;
        if (m_iPMManager)
            newFirst = false;
        else if (reset)
            newFirst = true;
        else
            newFirst = stateExists && !stored.isNull() && stored != instance;

        {
            const std::scoped_lock lock(m_settingsMutex);
            for (IQXIO* io : {m_ioPC.get(), m_ioPH.get()}) {
                io->f_SetSyncPeriod(m_startTime, m_endTime);
                io->m_ldtstart = m_ldtstart;
                io->m_ldtend = m_ldtend;
            }
            m_ioPH->f_SetStorageType(m_storageType);
        }
        m_ioPH->f_SetRule(rule);

        if (f_IsID()) {
            std::unique_ptr<QXBackList> result;
            if (newFirst) {
                m_Process = 0;
                result = f_FirstDoN(rule);
            } else {
                QXBackList old(statePath);
                m_Process = 0;
                if (!old.f_IsLoad() || m_iPMManager)
                    result = f_FirstDoN(rule);
                else
                    result = f_MulDo(&old, rule);
            }
            if (result) {
                // The pairs are kept only for what the computer's store holds.
                if (!m_ioPC->f_Commit()) {
                    PCLogControl::outputLog("Pimora log: the computer's store could not be written, no pairs kept");
                    failRun();
                    break;
                }
                m_ioPC->f_FillStamps(*result);
                result->f_SaveFile(statePath);
            }
        } else {
            if (newFirst)
                PCLogControl::outputLog("Pimora log: New First time syncing...");
            f_NOID(rule, statePath, newFirst);
        }
        if (m_Status != statusRunning || mbExit || superseded()) {
            failed = true;
            break;
        }
        // The phone's instance ID is kept only for a run that succeeded.
        if (QFile::exists(statePath) && (reset || stored.isNull() || stored != instance)) {
            QSettings settings;
            settings.beginGroup(QStringLiteral("Pimora"));
            settings.setValue(key, instance);
            settings.sync();
        }
        PCLogControl::outputLog("Pimora log: after save files...");
    } while (false);

    // Read or not, what could not be read is told before the run ends.
    const QStringList left = std::exchange(m_itemsLeft, {});
    if (m_ioPC && m_pQXPub) {
        const QStringList unread = m_ioPC->f_NotReadNames() + left;
        if (!unread.isEmpty())
            m_pQXPub->itemsNotRead(unread);
    }
    if (!failed && m_Status == statusRunning && !superseded())
        m_Process = 100;
    PCLogControl::outputLog("Pimora log: all sync time %f", timer.elapsed() / 1000.0);
    PCLogControl::outputLog("Pimora log: End Sync....");
    m_ioPC.reset();
    m_ioPH.reset();
}

std::unique_ptr<QXBackList> QXPlugin::f_FirstDoN(qint64 rule)
{
    std::optional<QXItemNList> macItems = m_ioPC->f_GetEditListN();
    if (!macItems)
        return f_FirstDo(rule);
    PCLogControl::outputLog("Pimora log: New First time syncing...");
    std::unique_ptr<QXBackList> phoneList = m_ioPH->f_GetEditList();
    Pass pass(*this);
    if (!phoneList) {
        PCLogControl::outputLog("Pimora log: phone list could not be read");
        markFailed();
        return nullptr;
    }
    const qint64 nPC = macItems->size();
    const qint64 nPH = phoneList->f_Count();
    PCLogControl::outputLog("Pimora log: pc items: %lld, device items: %lld", nPC, nPH);
    auto list = std::make_unique<QXBackList>(nPC + nPH + 1);
    pass.start(nPC + nPH);
    const bool batched = f_IsContact() || f_IsCanlerdar();

    for (qint64 i = 0; i < nPH; ++i) {
        if (!pass.goOn())
            break;
        const QxBackItem ph = *phoneList->f_GetBackByIndex(i);
        const std::any data = m_ioPH->f_Get(ph.nIDPH, i);
        if (data.has_value()) {
            QxBackItem b = ph;
            b.nUse = 0;
            const qint64 k = m_ioPC->f_FindItemN(data, *macItems);
            if (k < 0 || k >= nPC) {
                if (m_ioPC->f_Add(data, &b) != 0) {
                    pass.fail();
                } else {
                    list->f_AddItem(&b);
                    pass.changed = true;
                }
            } else {
                QXItemN& obj = (*macItems)[k];
                obj.m_kbi.nUse = 1;
                QxBackItem a = obj.m_kbi;
                a.nUse = 0;
                qint64 d = rule;
                if (rule == 2)
                    d = a.ldtPC <= b.ldtPH ? 1 : 0;
                if (d == 3) {
                    if (m_ioPH->f_AddN(obj.item, &a) != 0) {
                        pass.fail();
                    } else {
                        list->f_AddItem(&a);
                        if (m_ioPC->f_Add(data, &b) != 0)
                            pass.fail();
                        else
                            list->f_AddItem(&b);
                    }
                    pass.changed = true;
                } else if (d == 1) {
                    takeMacSide(&b, a);
                    if (m_ioPC->f_Set(data, a.nIDPC, k, &b) != 0)
                        pass.fail();
                    else
                        list->f_AddItem(&b);
                    pass.changed = true;
                } else if (d == 0) {
                    a.nIDPH = b.nIDPH;
                    a.ldtPH = b.ldtPH;
                    if (m_ioPH->f_SetN(obj.item, b.nIDPH, i, &a) != 0)
                        pass.fail();
                    else
                        list->f_AddItem(&a);
                    pass.changed = true;
                } else {
                    b.nIDPC = a.nIDPC;
                    b.ldtPC = a.ldtPC;
                    b.nVerPC = a.nVerPC;
                    b.occurrenceTime = a.occurrenceTime;
                    list->f_AddItem(&b);
                }
            }
        }
        pass.itemDone();
    }

    std::vector<QxBackItem> batch(std::size_t(std::max(1, gMaxBatNum)));
    qint64 queued = 0;
    auto sendQueued = [&] {
        if (queued == 0)
            return;
        const qint64 filled = m_ioPH->f_GetAddData(batch.data(), queued);
        // Pairing is by position: a batch the phone did not fill whole
        // cannot be paired.
        if (!m_ioPH->f_IsOK() || filled != queued) {
            pass.fail();
        } else {
            for (qint64 s = 0; s < queued; ++s)
                list->f_AddItem(&batch[std::size_t(s)]);
        }
        queued = 0;
    };
    for (qint64 j = 0; j < nPC; ++j) {
        if (!pass.goOn())
            break;
        const QXItemN& obj = (*macItems)[j];
        if (obj.m_kbi.nUse == 0) {
            QxBackItem& slot = batch[std::size_t(queued)];
            slot = obj.m_kbi;
            pass.changed = true;
            if (batched) {
                if (m_ioPH->f_AddExN(obj.item, &slot) != 0) {
                    pass.fail();
                } else if (++queued == gMaxBatNum) {
                    sendQueued();
                }
            } else {
                if (m_ioPH->f_AddN(obj.item, &slot) != 0)
                    pass.fail();
                else
                    list->f_AddItem(&slot);
            }
        }
        pass.itemDone();
    }
    if (pass.goOn() && queued > 0) {
        PCLogControl::outputLog("Pimora log: last get");
        sendQueued();
    }
    if (pass.endedWell()) {
        m_Process = 99;
        PCLogControl::outputLog("Pimora log: cal process %d!", 100);
        return pass.changed ? std::move(list) : nullptr;
    }
    if (pass.running == 0 || pass.failed) {
        markFailed();
    }
    // An early-ended first sync saves nothing: its rerun matches by content.
    return nullptr;
}

std::unique_ptr<QXBackList> QXPlugin::f_FirstDo(qint64 rule)
{
    PCLogControl::outputLog("Pimora log: First time syncing...");
    std::unique_ptr<QXBackList> macList = m_ioPC->f_GetEditList();
    std::unique_ptr<QXBackList> phoneList = m_ioPH->f_GetEditList();
    Pass pass(*this);
    if (!macList || !phoneList) {
        // A failed read is never an empty store.
        PCLogControl::outputLog("Pimora log: sync break, an item list could not be read");
        markFailed();
        return nullptr;
    }
    const qint64 nPC = macList->f_Count();
    const qint64 nPH = phoneList->f_Count();
    PCLogControl::outputLog("Pimora log: pc items: %lld, device items: %lld", nPC, nPH);
    auto list = std::make_unique<QXBackList>(nPC + nPH + 1);
    pass.start(nPC + nPH);
    const bool batched = f_IsContact() || f_IsCanlerdar();
    const bool migrationBatch = m_iPMManager && batched;

    std::vector<QxBackItem> batch(std::size_t(std::max(1, gMaxBatNum)));
    qint64 queued = 0;
    auto sendSets = [&] {
        if (queued == 0)
            return;
        const qint64 filled = m_ioPH->f_GetSetData(batch.data(), queued);
        if (!m_ioPH->f_IsOK() || filled < 0)
            pass.fail();
        queued = 0;
    };

    for (qint64 i = 0; i < nPH; ++i) {
        if (!pass.goOn()) {
            PCLogControl::outputLog("Pimora log: sync breaking...");
            break;
        }
        const QxBackItem ph = *phoneList->f_GetBackByIndex(i);
        const std::any data = m_ioPH->f_Get(ph.nIDPH, i);
        if (data.has_value()) {
            const qint64 k = m_ioPC->f_FindItem(data, macList.get());
            QxBackItem* pc = k >= 0 ? macList->f_GetBackByIndex(k) : nullptr;
            QxBackItem b = phoneRecord(ph);
            if (!pc) {
                if (m_ioPC->f_Add(data, &b) != 0) {
                    pass.fail();
                } else {
                    list->f_AddItem(&b);
                    pass.changed = true;
                }
            } else {
                pc->nUse = 1;
                QxBackItem a = macRecord(*pc);
                qint64 d = rule;
                if (rule == 2)
                    d = pc->ldtPC <= ph.ldtPH ? 1 : 0;
                pass.changed = pass.changed || (d >= 0 && d <= 3);
                if (d == 3) {
                    if (m_ioPC->f_Add(data, &b) != 0) {
                        pass.fail();
                    } else {
                        list->f_AddItem(&b);
                        const std::any macData = m_ioPC->f_Get(a.nIDPC, k);
                        if (!macData.has_value() || m_ioPH->f_Add(macData, &a) != 0)
                            pass.fail();
                        else
                            list->f_AddItem(&a);
                    }
                } else if (d == 1) {
                    takeMacSide(&b, a);
                    if (m_ioPC->f_Set(data, a.nIDPC, k, &b) != 0)
                        pass.fail();
                    else
                        list->f_AddItem(&b);
                } else if (d == 0) {
                    const std::any macData = m_ioPC->f_Get(a.nIDPC, k);
                    if (!macData.has_value()) {
                        pass.fail();
                    } else {
                        a.nIDPH = b.nIDPH;
                        a.ldtPH = b.ldtPH;
                        if (migrationBatch) {
                            if (m_ioPH->f_SetEx(macData, b.nIDPH) != 0) {
                                pass.fail();
                            } else {
                                batch[std::size_t(queued)] = b;
                                list->f_AddItem(&a);
                                if (++queued == gMaxBatNum)
                                    sendSets();
                            }
                        } else if (m_ioPH->f_Set(macData, b.nIDPH, i, &a) != 0) {
                            pass.fail();
                        } else {
                            list->f_AddItem(&a);
                        }
                    }
                } else {
                    b.nIDPC = a.nIDPC;
                    b.ldtPC = a.ldtPC;
                    b.nVerPC = a.nVerPC;
                    b.occurrenceTime = a.occurrenceTime;
                    list->f_AddItem(&b);
                }
            }
        }
        pass.itemDone();
        if (pass.failed || pass.running == 0)
            PCLogControl::outputLog("Pimora log: Sync breaking... pc error");
    }
    if (pass.goOn())
        sendSets();

    queued = 0;
    auto sendAdds = [&] {
        if (queued == 0)
            return;
        const qint64 filled = m_ioPH->f_GetAddData(batch.data(), queued);
        // Pairing is by position: a batch the phone did not fill whole
        // cannot be paired.
        if (!m_ioPH->f_IsOK() || filled != queued) {
            pass.fail();
        } else {
            for (qint64 s = 0; s < queued; ++s)
                list->f_AddItem(&batch[std::size_t(s)]);
        }
        queued = 0;
    };
    for (qint64 j = 0; j < nPC; ++j) {
        if (!pass.goOn()) {
            PCLogControl::outputLog("Pimora log: sync breaking...");
            break;
        }
        const QxBackItem pc = *macList->f_GetBackByIndex(j);
        if (pc.nUse == 0 && !m_ioPC->f_IsNotRead(j)) {
            pass.changed = true;
            QxBackItem& slot = batch[std::size_t(queued)];
            slot = pc;
            slot.nUse = 0;
            const std::any macData = m_ioPC->f_Get(pc.nIDPC, j);
            if (macData.has_value()) {
                if (batched) {
                    if (m_ioPH->f_AddEx(macData, &slot) != 0)
                        pass.fail();
                    else if (++queued == gMaxBatNum)
                        sendAdds();
                } else if (m_ioPH->f_Add(macData, &slot) != 0) {
                    pass.fail();
                } else {
                    list->f_AddItem(&slot);
                }
            }
        }
        pass.itemDone();
    }
    if (pass.goOn())
        sendAdds();

    if (pass.endedWell()) {
        if (!pass.changed)
            PCLogControl::outputLog("Pimora log: sync break, no items synced");
        PCLogControl::outputLog("Pimora log: cal process %d!", 100);
        return pass.changed ? std::move(list) : nullptr;
    }
    if (pass.running == 0 || pass.failed) {
        PCLogControl::outputLog("Pimora log: sync break, exiting 2..");
        markFailed();
    } else {
        PCLogControl::outputLog("Pimora log: sync break, exiting..");
    }
    return nullptr;
}

std::optional<int> QXPlugin::shouldShowDelWarnDialog(QXBackList* old, qint64 rule)
{
    std::unique_ptr<QXBackList> macList = m_ioPC->f_GetEditList();
    std::unique_ptr<QXBackList> phoneList = m_ioPH->f_GetEditList();
    return shouldShowDelWarnDialog(old, rule, macList.get(), phoneList.get());
}

std::optional<int> QXPlugin::shouldShowDelWarnDialog(QXBackList* old, qint64 rule,
                                                     QXBackList* macList, QXBackList* phoneList)
{
    if (!macList || !phoneList || !old)
        return std::nullopt;
    const bool uuid = f_IsUUID();
    const bool occurrence = f_IsOccurrence();
    auto macKey = [uuid, occurrence](const QxBackItem& item) {
        return PairKey{uuid ? item.dataTmp[0] : item.nIDPC, uuid ? item.dataTmp[1] : 0,
                       occurrence ? item.occurrenceTime : 0};
    };
    const PairIndex oldByPhone(old, phoneKey);
    const PairIndex oldByMac(old, macKey);
    const PairIndex macByKey(macList, macKey);

    // Mac deletions: Mac items whose phone item is gone.
    std::vector<char> marked(std::size_t(macList->f_Count()), 0);
    for (qint64 i = 0; i < phoneList->f_Count(); ++i) {
        const qint64 o = oldByPhone.find(phoneKey(*phoneList->f_GetBackByIndex(i)));
        if (o < 0)
            continue;
        const qint64 k = macByKey.find(macKey(*old->f_GetBackByIndex(o)));
        if (k >= 0)
            marked[std::size_t(k)] = 1;
    }
    qint64 macDeletions = 0;
    for (qint64 j = 0; j < macList->f_Count(); ++j) {
        if (marked[std::size_t(j)] || m_ioPC->f_IsNotRead(j))
            continue;
        const QxBackItem& pc = *macList->f_GetBackByIndex(j);
        const qint64 o = oldByMac.find(macKey(pc));
        if (o < 0)
            continue;
        const qint64 stored = old->f_GetBackByIndex(o)->ldtPC;
        if (pc.ldtPC == stored || rule == 1 || (rule == 2 && pc.ldtPC <= stored))
            ++macDeletions;
    }
    // Phone deletions: phone items whose Mac item is gone.
    qint64 phoneDeletions = 0;
    for (qint64 i = 0; i < phoneList->f_Count(); ++i) {
        const QxBackItem& ph = *phoneList->f_GetBackByIndex(i);
        const qint64 o = oldByPhone.find(phoneKey(ph));
        if (o < 0)
            continue;
        const QxBackItem& pair = *old->f_GetBackByIndex(o);
        if (macByKey.find(macKey(pair)) >= 0)
            continue;
        const bool phoneChanged = ph.ldtPH != pair.ldtPH;
        if (!phoneChanged || rule == 0 || (rule == 2 && ph.ldtPH <= pair.ldtPH))
            ++phoneDeletions;
    }
    const std::optional<int> macThreshold = guardThreshold(macDeletions, macList->f_Count());
    const std::optional<int> phoneThreshold = guardThreshold(phoneDeletions, phoneList->f_Count());
    if (macThreshold && phoneThreshold)
        return std::max(*macThreshold, *phoneThreshold);
    return macThreshold ? macThreshold : phoneThreshold;
}

std::unique_ptr<QXBackList> QXPlugin::f_MulDo(QXBackList* old, qint64 rule)
{
    PCLogControl::outputLog("Pimora log: f_GetEditList start");
    std::unique_ptr<QXBackList> macList = m_ioPC->f_GetEditList();
    std::unique_ptr<QXBackList> phoneList = m_ioPH->f_GetEditList();
    PCLogControl::outputLog("Pimora log: f_GetEditList end");
    if (!macList || !phoneList) {
        // A failed read is never an empty store: deleting every pair on its
        // account would empty the other side.
        PCLogControl::outputLog("Pimora log: sync break, an item list could not be read");
        markFailed();
        return nullptr;
    }
    if (old->f_Count() > 0 && f_IsContact()) {
        // Both lists were just read: a second read would double the pass's
        // slowest step on a large address book.
        const std::optional<int> threshold =
            shouldShowDelWarnDialog(old, rule, macList.get(), phoneList.get());
        // Without a manager to ask, the answer is no.
        if (threshold && !(m_pQXPub && m_pQXPub->needDelMore(QVariant(*threshold)))) {
            PCLogControl::outputLog("Pimora log: mass deletion declined (%d%%)", *threshold);
            m_Process = 100;
            return nullptr;
        }
    }
    const qint64 nPC = macList->f_Count();
    const qint64 nPH = phoneList->f_Count();
    auto list = std::make_unique<QXBackList>(nPC + nPH);
    PCLogControl::outputLog("Pimora log: pc items: %lld, device items: %lld", nPC, nPH);
    if (const QxBackData* oldHeader = old->f_GetData()) {
        list->f_GetData()->maxLdtPH = oldHeader->maxLdtPH;
        list->f_GetData()->reserved1 = oldHeader->reserved1;
    }
    Pass pass(*this);
    pass.start(nPC + nPH);

    const bool uuid = f_IsUUID();
    const bool occurrence = f_IsOccurrence();
    auto macKey = [uuid, occurrence](const QxBackItem& item) {
        return PairKey{uuid ? item.dataTmp[0] : item.nIDPC, uuid ? item.dataTmp[1] : 0,
                       occurrence ? item.occurrenceTime : 0};
    };
    const PairIndex oldByPhone(old, phoneKey);
    const PairIndex oldByMac(old, macKey);
    const PairIndex macByKey(macList.get(), macKey);
    // Old pairs this pass dealt with; the others are kept when it ends early.
    // A pair counts as dealt with only once what it needed was written: when
    // a write for it fails, its old record goes into the new list as it
    // stood, so that the next run finds both halves still paired and decides
    // again, instead of copying each half to the other side as a new item.
    std::vector<char> oldReached(std::size_t(old->f_Count()), 0);
    auto settle = [&](qint64 o, bool written) {
        if (o < 0)
            return;
        oldReached[std::size_t(o)] = 1;
        if (!written)
            list->f_AddItem(old->f_GetBackByIndex(o));
    };

    for (qint64 i = 0; i < nPH; ++i) {
        if (!pass.goOn())
            break;
        const QxBackItem ph = *phoneList->f_GetBackByIndex(i);
        const qint64 o = oldByPhone.find(phoneKey(ph));
        const QxBackItem* pair = o >= 0 ? old->f_GetBackByIndex(o) : nullptr;
        const qint64 k = pair ? macByKey.find(macKey(*pair)) : -1;
        if (k >= 0 && m_ioPC->f_IsNotRead(k)) {
            // Its Mac item could not be read: the pair stays as it stood.
            macList->f_GetBackByIndex(k)->nUse = 1;
            settle(o, false);
            pass.itemDone();
            continue;
        }
        QxBackItem b = phoneRecord(ph);

        auto macToPhone = [&](QxBackItem* pc, QxBackItem a) {
            const std::any macData = m_ioPC->f_Get(pc->nIDPC, k);
            a.nIDPH = ph.nIDPH;
            a.ldtPH = ph.ldtPH;
            if (!macData.has_value()) {
                pass.unreadable(*m_ioPC, pc->nIDPC, k);
                return false;
            }
            if (m_ioPH->f_Set(macData, ph.nIDPH, i, &a) != 0) {
                pass.fail();
                return false;
            }
            list->f_AddItem(&a);
            pass.changed = true;
            return true;
        };
        auto phoneToMac = [&](const QxBackItem& a) {
            const std::any data = m_ioPH->f_Get(ph.nIDPH, i);
            takeMacSide(&b, a);
            if (!data.has_value()) {
                pass.unreadable(*m_ioPH, ph.nIDPH, i);
                return false;
            }
            if (m_ioPC->f_Set(data, a.nIDPC, k, &b) != 0) {
                pass.fail();
                return false;
            }
            list->f_AddItem(&b);
            pass.changed = true;
            return true;
        };
        auto copyBack = [&] {
            const std::any data = m_ioPH->f_Get(ph.nIDPH, i);
            if (!data.has_value()) {
                pass.unreadable(*m_ioPH, ph.nIDPH, i);
                return false;
            }
            if (m_ioPC->f_Add(data, &b) != 0) {
                pass.fail();
                return false;
            }
            list->f_AddItem(&b);
            pass.changed = true;
            return true;
        };

        // Whether the old pair's outcome is in the new list.
        bool written = true;
        if (k >= 0) {
            QxBackItem* pc = macList->f_GetBackByIndex(k);
            pc->nUse = 1;
            const QxBackItem a = macRecord(*pc);
            const bool macChanged = pc->ldtPC != pair->ldtPC;
            const bool phoneChanged = ph.ldtPH != pair->ldtPH;
            qint64 action = -1; // -1 keep, 0 Mac to phone, 1 phone to Mac, 3 both
            if (macChanged && !phoneChanged)
                action = 0;
            else if (!macChanged && phoneChanged)
                action = 1;
            else if (macChanged && phoneChanged) {
                if (rule == 0 || rule == 1 || rule == 3)
                    action = rule;
                else if (rule == 2)
                    action = pc->ldtPC <= ph.ldtPH ? 1 : 0;
            }
            if (action == 0) {
                written = macToPhone(pc, a);
            } else if (action == 1) {
                written = phoneToMac(a);
            } else if (action == 3) {
                QxBackItem added = a;
                const std::any macData = m_ioPC->f_Get(pc->nIDPC, k);
                if (!macData.has_value()) {
                    pass.unreadable(*m_ioPC, pc->nIDPC, k);
                    written = false;
                } else if (m_ioPH->f_Add(macData, &added) != 0) {
                    pass.fail();
                    written = false;
                } else {
                    // The Mac item has its new phone copy: the phone item,
                    // unpaired should its copy back fail, goes over as new
                    // next time, as both-kept asks.
                    list->f_AddItem(&added);
                    copyBack();
                }
            } else {
                takeMacSide(&b, a);
                b.nVerPC = a.nVerPC;
                list->f_AddItem(&b);
            }
        } else if (pair) {
            const bool phoneChanged = ph.ldtPH != pair->ldtPH;
            bool remove = false;
            if (!phoneChanged)
                remove = true;
            else if (rule == 1 || rule == 3 || (rule == 2 && ph.ldtPH > pair->ldtPH))
                written = copyBack();
            else if (rule == 0 || rule == 2)
                remove = true;
            if (remove) {
                written = m_ioPH->f_Del(ph.nIDPH, i) == 0;
                pass.changed = true;
            }
        } else {
            copyBack();
        }
        settle(o, written);
        pass.itemDone();
    }

    for (qint64 j = 0; j < nPC; ++j) {
        if (!pass.goOn())
            break;
        QxBackItem* pc = macList->f_GetBackByIndex(j);
        if (pc->nUse != 0) {
            pass.itemDone();
            continue;
        }
        QxBackItem a = macRecord(*pc);
        const qint64 o = oldByMac.find(macKey(*pc));
        if (m_ioPC->f_IsNotRead(j)) {
            // Neither copied to the phone nor deleted: its pair, if any, stays.
            settle(o, false);
            pass.itemDone();
            continue;
        }
        bool copy = o < 0;
        bool written = true;
        if (o >= 0) {
            const qint64 stored = old->f_GetBackByIndex(o)->ldtPC;
            if (pc->ldtPC == stored || rule == 1 || (rule == 2 && pc->ldtPC <= stored)) {
                written = m_ioPC->f_Del(pc->nIDPC, j) == 0;
                pass.changed = true;
            } else if (rule == 0 || rule == 3 || rule == 2) {
                copy = true;
            }
        }
        if (copy) {
            const std::any macData = m_ioPC->f_Get(a.nIDPC, j);
            if (!macData.has_value()) {
                pass.unreadable(*m_ioPC, a.nIDPC, j);
                written = false;
            } else if (m_ioPH->f_Add(macData, &a) != 0) {
                pass.fail();
                written = false;
            } else {
                list->f_AddItem(&a);
                pass.changed = true;
            }
        }
        settle(o, written);
        pass.itemDone();
        if (pass.running != 0)
            PCLogControl::outputLogFormat(PCLogControl::levelTrace, "Pimora log: cal process %lld",
                                          qint64(m_Process));
    }

    if (pass.endedWell()) {
        PCLogControl::outputLog("Pimora log: cal process %d!", 100);
        return pass.changed ? std::move(list) : nullptr;
    }
    if (pass.running == 0 || pass.failed) {
        markFailed();
    }
    if (!pass.changed)
        return nullptr;
    // Ended early: keep the pairs finished so far with the old pairs the
    // pass did not reach, so that a rerun neither doubles nor deletes. A
    // computer store that drops the changes it held for the pass's end
    // takes its items' old pairs back (none for an item it was to add): what
    // the phone already did stays paired, what the computer did not write
    // comes again with the next run.
    const bool dropped = m_ioPC->f_Discard();
    auto kept = std::make_unique<QXBackList>(list->f_Count() + old->f_Count());
    std::vector<char> oldKept(std::size_t(old->f_Count()), 0);
    auto keepOld = [&](qint64 o) {
        if (o < 0 || oldKept[std::size_t(o)])
            return;
        oldKept[std::size_t(o)] = 1;
        kept->f_AddItem(old->f_GetBackByIndex(o));
    };
    for (qint64 n = 0; n < list->f_Count(); ++n) {
        const QxBackItem* record = list->f_GetBackByIndex(n);
        if (dropped && m_ioPC->f_IsHeld(*record))
            keepOld(oldByMac.find(macKey(*record)));
        else
            kept->f_AddItem(record);
    }
    for (qint64 o = 0; o < old->f_Count(); ++o) {
        if (!oldReached[std::size_t(o)] || (dropped && m_ioPC->f_IsHeld(*old->f_GetBackByIndex(o))))
            keepOld(o);
    }
    return kept;
}

void QXPlugin::f_NOID(qint64 rule, const QString& statePath, bool newFirst)
{
    std::unique_ptr<QXBackList> macList = m_ioPC->f_GetEditList();
    std::unique_ptr<QXBackList> phoneList = m_ioPH->f_GetEditList();
    Pass pass(*this);
    if (!macList || !phoneList) {
        PCLogControl::outputLog("Pimora log: sync break, an item list could not be read");
        markFailed();
        return;
    }
    const qint64 nPC = macList->f_Count();
    const qint64 nPH = phoneList->f_Count();
    PCLogControl::outputLog("Pimora log: pc items: %lld, device items: %lld", nPC, nPH);
    const std::any saved = newFirst ? std::any() : f_LoadBK(statePath);
    pass.start(nPC + nPH);
    const qint64 decision = rule == 2 ? 0 : rule;

    for (qint64 l = 0; l < nPH; ++l) {
        if (!pass.goOn())
            break;
        const QxBackItem ph = *phoneList->f_GetBackByIndex(l);
        const std::any node = m_ioPH->f_Get(ph.nIDPH, l);
        if (node.has_value()) {
            const qint64 phoneState = f_PHSTATE(saved, node);
            const qint64 k = m_ioPC->f_FindItem(node, macList.get());
            QxBackItem* pc = k >= 0 ? macList->f_GetBackByIndex(k) : nullptr;
            QxBackItem a;
            QxBackItem b;
            if (pc) {
                pc->nUse = 1;
                const std::any macNode = m_ioPC->f_Get(pc->nIDPC, k);
                if (!macNode.has_value()) {
                    pass.fail();
                } else {
                    const qint64 macState = f_PCSTATE(saved, macNode);
                    qint64 action = -1; // 0 Mac to phone, 1 phone to Mac, 3 both
                    if (phoneState == 0 && macState == 0)
                        action = -1;
                    else if (phoneState == 0 && macState == -1)
                        action = 3;
                    else if (phoneState == 0)
                        action = 0;
                    else if (macState == 0)
                        action = 1;
                    else if (decision == 3 || decision == 1 || decision == 0)
                        action = decision;
                    if (action == 3) {
                        m_ioPH->f_Add(macNode, &a);
                        if (m_ioPC->f_Add(node, &b) != 0)
                            pass.fail();
                        pass.changed = true;
                    } else if (action == 0) {
                        m_ioPH->f_Set(macNode, ph.nIDPH, l, &a);
                        pass.changed = true;
                    } else if (action == 1) {
                        if (m_ioPC->f_Set(node, pc->nIDPC, k, &b) != 0)
                            pass.fail();
                        pass.changed = true;
                    }
                }
            } else if (phoneState == 0 || (phoneState > 0 && rule == 0)) {
                m_ioPH->f_Del(ph.nIDPH, l);
                pass.changed = true;
            } else {
                if (m_ioPC->f_Add(node, &b) != 0)
                    pass.fail();
                pass.changed = true;
            }
        }
        pass.itemDone();
    }
    for (qint64 j = 0; j < nPC; ++j) {
        if (!pass.goOn())
            break;
        const QxBackItem pc = *macList->f_GetBackByIndex(j);
        if (pc.nUse == 0) {
            const std::any macNode = m_ioPC->f_Get(pc.nIDPC, j);
            if (macNode.has_value()) {
                const qint64 macState = f_PCSTATE(saved, macNode);
                if (macState == 0 || (macState > 0 && rule == 1)) {
                    m_ioPC->f_Del(pc.nIDPC, j);
                } else {
                    QxBackItem a;
                    if (m_ioPH->f_Add(macNode, &a) == 0)
                        m_ioPC->f_failAddID(j);
                }
                pass.changed = true;
            }
        }
        pass.itemDone();
    }
    if (pass.endedWell()) {
        PCLogControl::outputLog("Pimora log: cal process %d!", 100);
        if (pass.changed)
            f_saveBK(statePath);
        return;
    }
    if (pass.running == 0 || pass.failed) {
        markFailed();
    }
}
