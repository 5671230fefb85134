// The weekly firmware-version check that the Home pages start: once a week
// the carrier phones in the registry are checked in with the firmware task
// manager, and the user is told which of them have an upgrade waiting.
#include "QVMediaSplitViewController.h"

#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "HubrixConstants.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "QVMessageBox.h"

#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QVariantMap>

#include <chrono>

namespace {

const QString lastCheckKey = QStringLiteral("kCheckDeviceVersionForDevice");
constexpr qint64 checkInterval = 7 * 24 * 60 * 60; // seconds
constexpr int upgradeAvailableStatus = 20;
// The width the short list of names may reach in the prompt.
constexpr qreal namesWidthLimit = 1368;

QString firmwareText(const QString& key, const QString& defaultText = {})
{
    return OBLLocalization::localizedString(key, {}, defaultText);
}

QString namesMessage(const QStringList& names)
{
    return firmwareText(QStringLiteral("Upgrade_available_Plug_phone"),
                QStringLiteral("An upgrade is available for your %@. Plug in your phone to upgrade it."))
        .replace(QLatin1String("%@"), names.join(QLatin1String(", ")));
}

} // namespace

void QVMediaSplitViewController::weeklyCheckDeviceVersion()
{
    const QDateTime lastCheck = OBLUserDefaults::objectForKey(lastCheckKey).toDateTime();
    const bool hasLastCheck = lastCheck.isValid();
    const QDateTime now = OBLClock::current()->wallTime();
    const auto firmware = FOTAManager::sharedFOTAManager();
    firmware->resetTask({}, {}, nullptr);
    if (hasLastCheck && lastCheck.msecsTo(now) <= checkInterval * 1000)
        return;

    const QVariantList devices = FOTADeviceMgr::sharedFOTADeviceMgr()->getWQDeviceList();
    if (!firmware->isWorking()) {
        for (const QVariant& device : devices)
            firmware->addSession(device.toMap().value(QStringLiteral("SerialNumber")).toString(),
                                 FOTAManager::StepCheckIn);
        // Without a date nothing is written: the summary page writes the
        // first one when a phone is plugged in.
        if (!devices.isEmpty() && hasLastCheck) {
            OBLUserDefaults::setObject(lastCheckKey, now);
            OBLUserDefaults::synchronize();
        }
        firmware->start();
    }
    if (!devices.isEmpty() && hasLastCheck)
        OBLPresenter::shared()->performAfterDelay(std::chrono::milliseconds(10), [this] { dlShowMessageBox(); },
                                                  this);
}

std::optional<QVMediaSplitViewController::UpgradePrompt>
QVMediaSplitViewController::upgradePrompt(const QVariantList& devices)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(14);
    QStringList allNames;
    QStringList shortNames;
    bool cut = false;
    for (const QVariant& device : devices) {
        const QVariantMap row = device.toMap();
        if (row.value(QStringLiteral("Status")).toInt() != upgradeAvailableStatus)
            continue;
        const QString name = row.value(QStringLiteral("DeviceName")).toString();
        allNames.append(name);
        // Only the names already taken are measured: a name enters while they
        // are narrower than the limit.
        if (!cut && HubrixConstants::widthOfString(shortNames.join(u','), &font) < namesWidthLimit)
            shortNames.append(name);
        else
            cut = true;
    }
    if (shortNames.isEmpty())
        return std::nullopt;
    UpgradePrompt prompt;
    prompt.title = firmwareText(QStringLiteral("Upgrade_available"), QStringLiteral("Upgrade available"));
    prompt.cut = cut;
    if (!cut) {
        prompt.style = QVMessageBox::StyleOK;
        prompt.message = namesMessage(shortNames);
        return prompt;
    }
    shortNames.append(QStringLiteral("..."));
    prompt.style = QVMessageBox::StyleCancel;
    prompt.message = namesMessage(shortNames);
    prompt.okButnTitle = firmwareText(QStringLiteral("Cancel"), QStringLiteral("Upgrade"));
    prompt.toolTip = namesMessage(allNames);
    return prompt;
}

void QVMediaSplitViewController::dlShowMessageBox()
{
    const std::optional<UpgradePrompt> prompt = upgradePrompt(FOTADeviceMgr::sharedFOTADeviceMgr()->getWQDeviceList());
    if (!prompt)
        return;
    const QString windowKey = QStringLiteral("Upgrade_available");
    if (!prompt->cut)
        QVMessageBox::sharedQVMessageBox()->messageBox(prompt->title, prompt->style, prompt->message, windowKey);
    else
        QVMessageBox::sharedQVMessageBox()->messageBoxToolTip(prompt->title, prompt->style, prompt->message,
                                                              prompt->okButnTitle, prompt->toolTip, true, windowKey);
}
