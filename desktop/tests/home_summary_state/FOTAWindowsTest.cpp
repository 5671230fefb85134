// The upgrade and repair windows: the progress they show and the boxes of
// the errors a flash may meet.
#include "SummaryStateTestSupport.h"

#include "OBLLocalization.h"
#include "PCFOTAError.h"

#include <QProgressBar>

using namespace summarystate;

namespace {

QString text(const char* key, const char* defaultText)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(defaultText));
}

} // namespace

TEST_F(SummaryStateTest, loadProgressIsClampedToOneToAHundredAndNamesItsStep)
{
    const QString downloading = text("FOTA_Downloading", "Downloading");
    for (const std::shared_ptr<QVFOTAWindowViewController>& window : bothWindows()) {
        // Each window names its own flash.
        const bool repair = window == summary->repairVC();
        const QString flashing = repair ? text("Device_Repairing", "Repairing...") : text("Device_Upgrading", "Upgrading");
        const struct
        {
            int percent;
            const char* operation;
            int shown;
            QString text;
        } cases[] = {{-5, "Download", 1, downloading}, {0, "Download", 1, downloading}, {42, "Download", 42, downloading},
                     {100, "Flash", 100, flashing},    {250, "Flash", 100, flashing}};
        auto* bar = window->view()->findChild<QProgressBar*>(QStringLiteral("progressBar"));
        ASSERT_NE(bar, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.percent);
            window->loadProgress(c.percent, QStringLiteral("SN1"), QString::fromLatin1(c.operation));
            EXPECT_EQ(window->progressValue(), c.shown);
            EXPECT_EQ(bar->value(), c.shown);
            EXPECT_EQ(window->progressText(), c.text);
        }
    }
}

TEST_F(SummaryStateTest, errorsOfSpaceAndBatteryAreShownOnlyFromAShownWindowOfAPhoneInItsSystem)
{
    presenter->answer(QVFOTAWindowViewController::noSpaceBoxKey, 1);
    presenter->answer(QVFOTAWindowViewController::lowBatteryBoxKey, 1);
    const struct
    {
        const char* name;
        bool shown;
        int mode;
        int error;
        QString box;
    } cases[] = {
        {"no space", true, FOTADeviceMgr::OsModeNormal, PCFOTAError::NotEnoughDiskSpace,
         QVFOTAWindowViewController::noSpaceBoxKey},
        {"low battery", true, FOTADeviceMgr::OsModeNormal, PCFOTAError::LowBattery,
         QVFOTAWindowViewController::lowBatteryBoxKey},
        {"another error", true, FOTADeviceMgr::OsModeNormal, 9, {}},
        {"in update mode", true, FOTADeviceMgr::OsModeUpdate, PCFOTAError::NotEnoughDiskSpace, {}},
        {"hidden", false, FOTADeviceMgr::OsModeNormal, PCFOTAError::LowBattery, {}},
    };
    for (const std::shared_ptr<QVFOTAWindowViewController>& window : bothWindows()) {
        // A repair also starts from the phone's boot modes, so it reports there too.
        const bool repair = window == summary->repairVC();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString box = repair && c.mode == FOTADeviceMgr::OsModeUpdate ? QVFOTAWindowViewController::noSpaceBoxKey
                                                                                 : c.box;
            registry->setOsModeType(c.mode);
            const QStringList before = boxKeys();
            bool answer = true;
            if (c.shown)
                whileShown(window, [&](QDialog&) { answer = window->canGoOnWithError(QStringLiteral("SN1"), c.error); });
            else
                answer = window->canGoOnWithError(QStringLiteral("SN1"), c.error);
            EXPECT_FALSE(answer);
            EXPECT_EQ(boxKeys().mid(before.size()), box.isEmpty() ? QStringList() : QStringList{box});
        }
    }
    // The box says what went wrong.
    QStringList texts;
    for (const auto& request : presenter->requests()) {
        if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox)
            texts.append(request.text);
    }
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), PCFOTAError::errorTransferFromCode(PCFOTAError::NotEnoughDiskSpace));
    EXPECT_NE(PCFOTAError::errorTransferFromCode(PCFOTAError::LowBattery),
              PCFOTAError::errorTransferFromCode(PCFOTAError::NotEnoughDiskSpace));
}
