#pragma once
// A store plug-in over two in-memory stores, run as the manager runs it.
#include "MemoryStoreIO.h"
#include "QXPlugin.h"

#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>

class TestPlugin : public QXPlugin
{
public:
    TestPlugin(MemoryStore* pc, MemoryStore* ph, const QString& settingsFolder = {})
        : QXPlugin(settingsFolder), m_pc(pc), m_ph(ph)
    {
    }
    ~TestPlugin() override { exit(); }

    std::unique_ptr<IQXIO> f_CreatePCIO() override
    {
        return std::make_unique<MemoryStoreIO>(m_pc, MemoryStoreIO::Side::PC);
    }
    std::unique_ptr<IQXIO> f_CreatePHIO() override
    {
        return std::make_unique<MemoryStoreIO>(m_ph, MemoryStoreIO::Side::PH);
    }
    QString f_GetPlugID() override { return QStringLiteral("QXPlugCT"); }
    bool f_IsContact() override { return contact; }
    bool IsOK() override { return installed; }

    std::atomic<bool> contact{false};
    std::atomic<bool> installed{true};

private:
    MemoryStore* m_pc;
    MemoryStore* m_ph;
};

class EngineTest : public OBLHomeTest
{
public:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        pc.storeID = QStringLiteral("mac");
        ph.storeID = QStringLiteral("phone1");
        // Phone and Mac hand out different IDs, as real stores would.
        ph.nextID = 1;
        pub.fileDB.setDBFolder(QDir(homePath()).filePath(QStringLiteral("state")));
        plugin = std::make_unique<TestPlugin>(&pc, &ph);
        plugin->initPlugin(nullptr, &pub);
    }
    void TearDown() override
    {
        plugin.reset();
        OBLHomeTest::TearDown();
    }

    // One run to its end; the status it ended with.
    qint64 run(qint64 rule = 2)
    {
        plugin->setSyncRules(rule);
        plugin->startSync();
        EXPECT_TRUE(plugin->waitUntilIdle(std::chrono::seconds(300)));
        return plugin->getSyncStatus();
    }
    // A run that must succeed.
    void sync(qint64 rule = 2)
    {
        ASSERT_EQ(run(rule), IQXSyncPlugin::statusRunning);
        ASSERT_EQ(plugin->getSyncProcess(), 100);
    }
    QString statePath() const
    {
        return pub.fileDB.getModuleDB(QStringLiteral("QXPlugCT"), QStringLiteral("phone1"), QStringLiteral("mac"));
    }
    QByteArray stateBytes() const
    {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString storedInstance() const
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("Pimora"));
        return settings.value(QStringLiteral("QXPlugCT_phone1_mac_V3")).toString();
    }
    void resetCounts()
    {
        for (MemoryStore* store : {&pc, &ph}) {
            store->adds = store->sets = store->deletes = store->gets = store->commits = 0;
            store->batches.clear();
        }
    }
    // Both sides hold the same contents.
    void expectConverged() const { EXPECT_EQ(pc.contents(), ph.contents()); }

    MemoryStore pc;
    MemoryStore ph;
    TestPub pub;
    std::unique_ptr<TestPlugin> plugin;
};
