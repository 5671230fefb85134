#include "PCGracenoteContext.h"
#include "gnsdk_script.h"

#include "OBLTemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const QStringList kShutdown = {
    QStringLiteral("gnsdk_link_shutdown"),        QStringLiteral("gnsdk_dsp_shutdown"),
    QStringLiteral("gnsdk_musicidfile_shutdown"), QStringLiteral("gnsdk_musicid_shutdown"),
    QStringLiteral("gnsdk_sqlite_shutdown"),      QStringLiteral("gnsdk_manager_shutdown"),
};

QStringList modulesUpTo(int count)
{
    const QStringList modules = {QStringLiteral("gnsdk_link_initialize"), QStringLiteral("gnsdk_dsp_initialize"),
                                 QStringLiteral("gnsdk_musicidfile_initialize"),
                                 QStringLiteral("gnsdk_musicid_initialize")};
    return modules.mid(0, count);
}

const QStringList kStart = {QStringLiteral("gnsdk_manager_initialize"), QStringLiteral("gnsdk_sqlite_initialize"),
                            QStringLiteral("gnsdk_sqlite_option_set gnsdk_sqlite_storage_folder")};

class RecognitionContext : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        qunsetenv("https_proxy");
        qunsetenv("HTTPS_PROXY");
        gnsdk_script::reset();
        gnsdk_script::record();
    }
    void TearDown() override
    {
        gnsdk_script::reset();
        OBLHomeTest::TearDown();
    }
};

} // namespace

TEST_F(RecognitionContext, startAndStopOrders)
{
    struct Case
    {
        const char* name;
        const char* failing;
        unsigned times;
        bool ready;
        bool userHandleOK;
        QStringList expected;
    };
    const QString load = QStringLiteral("gnsdk_manager_locale_load");
    const QString user = QStringLiteral("gnsdk_manager_user_create");
    const QString groupDefault = QStringLiteral("gnsdk_manager_locale_set_group_default");
    const QString releases[] = {QStringLiteral("gnsdk_manager_locale_release"),
                                QStringLiteral("gnsdk_manager_user_release")};
    const Case cases[] = {
        {"everything starts", nullptr, 0, true, true, kStart + modulesUpTo(4) + QStringList{user, load, groupDefault}},
        {"the manager fails: nothing else runs", "gnsdk_manager_initialize", 1, false, false,
         {QStringLiteral("gnsdk_manager_initialize")}},
        {"a module fails: all is shut down", "gnsdk_dsp_initialize", 1, false, false,
         kStart + modulesUpTo(2) + kShutdown},
        {"the locale loads at the third try", "gnsdk_manager_locale_load", 2, true, true,
         kStart + modulesUpTo(4) + QStringList{user, load, load, load, groupDefault}},
        {"the locale fails three times", "gnsdk_manager_locale_load", 3, false, false,
         kStart + modulesUpTo(4) + QStringList{user, load, load, load, groupDefault, releases[1]} + kShutdown},
        {"the group default fails", "gnsdk_manager_locale_set_group_default", 1, false, true,
         kStart + modulesUpTo(4) + QStringList{user, load, groupDefault, releases[0], releases[1]} + kShutdown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gnsdk_script::reset();
        gnsdk_script::record();
        if (c.failing)
            gnsdk_script::fail(c.failing, c.times, GNSDKERR_NotFound);
        PCGracenoteContext context;
        EXPECT_EQ(context.initialize("eng"), c.ready);
        EXPECT_EQ(context.isUserHandleOK(), c.userHandleOK);
        EXPECT_EQ(gnsdk_script::journal(), c.expected);
        gnsdk_script::reset();
        gnsdk_script::record();
        context.shutdown();
        // The stop order: what is held first, then every module.
        QStringList stop = gnsdk_script::journal();
        stop.removeAll(releases[0]);
        stop.removeAll(releases[1]);
        EXPECT_EQ(stop, kShutdown);
    }
}

TEST_F(RecognitionContext, theProxyIsSetOnlyForAHostWithItsPort)
{
    struct Case
    {
        const char* setting;
        int settings; // the pair is set on the user handle once it exists
    };
    const Case cases[] = {{"http://proxy.example:3128", 1}, {"proxy.example:8080", 1}, {"http://proxy.example", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        qputenv("https_proxy", c.setting);
        gnsdk_script::reset();
        gnsdk_script::record();
        PCGracenoteContext context;
        ASSERT_TRUE(context.initialize("eng"));
        const QStringList proxies = gnsdk_script::journal().filter(QStringLiteral("gnsdk_proxy_host="));
        // The first attempt comes before any user handle: refused by the library.
        EXPECT_EQ(proxies.size(), c.settings ? 2 : 0);
        const char* value = nullptr;
        const bool set = gnsdk_manager_user_option_get(context.user_handle(), GNSDK_USER_OPTION_PROXY_HOST, &value) == 0;
        EXPECT_EQ(set, c.settings == 1);
        if (set) {
            EXPECT_TRUE(QByteArray(c.setting).endsWith(QByteArray(value).split(':').last()));
        }
        context.shutdown();
    }
    qunsetenv("https_proxy");
}

TEST_F(RecognitionContext, aWaiterBeforeTheStartBlocksUntilTheSetUpHasEnded)
{
    PCGracenoteContext context;
    std::atomic<bool> sawInitialized{false};
    std::thread waiter([&] {
        context.waitingForInitializeFinished();
        sawInitialized = context.isInitialized();
    });
    context.initialize();
    waiter.join();
    EXPECT_TRUE(sawInitialized.load());
    EXPECT_TRUE(context.isUserHandleOK());
    // After the end the wait returns at once.
    context.waitingForInitializeFinished();
    context.shutdown();
    EXPECT_TRUE(context.isInitialized());
}
