// The PIM loader: the bundle named by the setting is loaded once, also when
// two threads ask for the loader at the same moment; without a bundle the
// interface stays empty for the rest of the process.
#include "HomePimTestSupport.h"

#include "IPimora.h"
#include "OBLSingleton.h"

#include <array>
#include <barrier>
#include <thread>

using namespace homepim;

class desktopPimLoader : public PimHomeTest
{
};

TEST_F(desktopPimLoader, twoThreadsAskingAtOnceLoadTheBundleOnceAndShareItsInterface)
{
    OBLSingleton<PCPIMOperation>::reset();
    const int before = std::max(managersMade(), 0);
    std::barrier start(2);
    std::array<std::shared_ptr<PCPIMOperation>, 2> loaders;
    std::array<IPimora*, 2> interfaces{};
    auto ask = [&](size_t i) {
        start.arrive_and_wait();
        loaders[i] = PCPIMOperation::sharedPCPIMOperation();
        interfaces[i] = loaders[i]->pimInterface().get();
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    first.join();
    second.join();

    EXPECT_EQ(managersMade(), before + 1);
    EXPECT_EQ(loaders[0], loaders[1]);
    ASSERT_NE(interfaces[0], nullptr);
    EXPECT_EQ(interfaces[0], interfaces[1]);
    offerModules(QStringLiteral("2,0"));
    EXPECT_TRUE(interfaces[0]->isModuleAvaliable(IPimora::AddressBook));
    EXPECT_FALSE(interfaces[0]->isModuleAvaliable(IPimora::Calendar));

    // Asked again, the loader keeps what it loaded.
    EXPECT_EQ(PCPIMOperation::sharedPCPIMOperation()->pimInterface().get(), interfaces[0]);
    EXPECT_EQ(managersMade(), before + 1);
}

TEST_F(desktopPimLoader, aMissingBundleLeavesTheInterfaceEmptyForGood)
{
    useEmptyPlugInsFolder();
    OBLSingleton<PCPIMOperation>::reset();
    const auto loader = PCPIMOperation::sharedPCPIMOperation();
    EXPECT_EQ(loader->pimInterface(), nullptr);
    EXPECT_EQ(PCPIMOperation::loadModule(QStringLiteral("Pimora")), nullptr);

    // A bundle that turns up later is not looked for again.
    OBLUserDefaults::setObject(PCPIMOperation::plugInsFolderKey, testPlugInsFolder());
    EXPECT_EQ(loader->pimInterface(), nullptr);
    EXPECT_EQ(PCPIMOperation::sharedPCPIMOperation()->pimInterface(), nullptr);
}

TEST_F(desktopPimLoader, theFolderIsTheSettingsElseTheOnesBesideTheProgram)
{
    EXPECT_EQ(PCPIMOperation::plugInsFolder(), testPlugInsFolder());
    OBLUserDefaults::removeObject(PCPIMOperation::plugInsFolderKey);
    EXPECT_EQ(PCPIMOperation::plugInsFolder(), PCPIMOperation::builtInPlugInsPath());
    EXPECT_TRUE(PCPIMOperation::builtInPlugInsPath().endsWith(QStringLiteral("/PlugIns")));
    // A name without a bundle loads nothing.
    OBLUserDefaults::setObject(PCPIMOperation::plugInsFolderKey, testPlugInsFolder());
    EXPECT_EQ(PCPIMOperation::loadModule(QStringLiteral("Phonio")), nullptr);
    EXPECT_NE(PCPIMOperation::loadModule(QStringLiteral("Pimora")), nullptr);
}
