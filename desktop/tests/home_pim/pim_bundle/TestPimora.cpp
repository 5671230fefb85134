// A Pimora bundle for the sync-setting pages' tests: its manager offers the
// modules listed in the setting "TestPimora/Modules" ("2,0") and runs
// nothing. The bundle counts the managers asked of it, so a test can tell
// how often the desktop loaded it.
#include "IPimora.h"
#include "IQXLoadPlugin.h"

#include <QSettings>
#include <QStringList>

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> managersMade{0};

class TestPimoraManager : public IPimora
{
public:
    void initWithID(const std::shared_ptr<PCDevice>&, const QString&, bool) override {}
    void exitSync() override {}
    void setDelegate(PimoraDelegate*) override {}
    void setSyncPeriod(const std::optional<QDateTime>&, const std::optional<QDateTime>&) override {}
    void setSyncRules(int, int) override {}
    bool startSync(int) override { return false; }
    void stopSync(int) override {}
    int getSyncProcess(int) override { return 0; }
    int getSyncStatus(int) override { return Stopped; }
    bool isModuleAvaliable(int module) override
    {
        const QStringList offered =
            QSettings().value(QStringLiteral("TestPimora/Modules")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        return offered.contains(QString::number(module));
    }
};

class Pimora : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        static TestPimoraManager manager;
        managersMade.fetch_add(1);
        return static_cast<IPimora*>(&manager);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IQXLoadPlugin* QXLoadPluginClass(const char* className)
{
    static Pimora principal;
    return className && std::strcmp(className, "Pimora") == 0 ? &principal : nullptr;
}

extern "C" __attribute__((visibility("default"))) int TestPimoraManagersMade()
{
    return managersMade.load();
}
