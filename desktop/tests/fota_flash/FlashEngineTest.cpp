// The flash manager as the engine owns it: the registry reads a phone in Tud
// mode through the flash manager's own runner, and the verification and the
// battery check take what it reads.
#include "FOTAClient.h"
#include "FOTAError.h"
#include "FlashTestSupport.h"
#include "OBLSingleton.h"

#include <gtest/gtest.h>

namespace {

class FlashEngineTest : public FlashToolTest
{
protected:
    void TearDown() override
    {
        // The engine and its registry go before the temporary home.
        OBLSingleton<FOTAClient>::reset();
        FlashToolTest::TearDown();
    }
};

TEST_F(FlashEngineTest, theRegistryReadsThePhoneThroughTheRunner)
{
    const QString serial = flashSerial();
    ASSERT_FALSE(serial.isEmpty());
    const QString key = serial;
    plugBootloader(serial.toStdString(), "tud",
                   {{"getvar.cid", "ZELTO001"}, {"getvar.mid", "PX1000"}, {"getvar.version-bootloader", "1.0.1"},
                    {"getvar.battery-status", "good"}});
    const auto client = FOTAClient::sharedFOTAClient();
    client->getDeviceManager()->setOsModeType(WQDeviceManager::ModeTud);
    client->getDeviceManager()->setCurrentSerialNumber(key);
    FlashRomManager* flash = client->getFlashManager();

    EXPECT_TRUE(flash->checkBatteryForDevice(key));
    EXPECT_TRUE(flash->checkRomFromExternal(writePackage(state(), "cidnum: ZELTO001\nmodelid: PX1000\n"), key, true));
    EXPECT_FALSE(flash->checkRomFromExternal(writePackage(state(), "cidnum: ZELTO001\nmodelid: PX2000\n"), key, true));
    ASSERT_TRUE(flash->m_lastError());
    EXPECT_EQ(flash->m_lastError()->code(), FOTAError::ErrorRom);
    EXPECT_TRUE(fastbootLog().contains("getvar cid"));
    EXPECT_TRUE(flash->removeTmpRomZipForDevice(key));
}

} // namespace
