// The flash step: checks, verification of the package against the phone's
// CID and MID, the flashing sequence with the maker's fastboot build, and
// the output analysis that turns the tool's lines into progress.
#include "FlashRomManagerPrivate.h"

#include "FOTAClient.h"
#include "FOTAError.h"
#include "FOTAServiceSettings.h"
#include "FOTAStepDelegates.h"
#include "FlashOutputAnalysis.h"
#include "OBLClock.h"
#include "PCLogControl.h"
#include "WQDeviceManager.h"
#include "WSZeltoCheckIn.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace flashrom::step {

const QString verifySuccess = QStringLiteral("VERIFY_SUCCESS");
const QString installFailure = QStringLiteral("INSTALL_FAILURE");

const char* masked(const QString& value, QByteArray& holder)
{
    holder = FOTAServiceSettings::masked(value).toUtf8();
    return holder.constData();
}

// "85%", "%85", " 85 " → 85; a text without a number → 0.
int batteryLevelOf(QString text)
{
    text = text.trimmed();
    while (text.startsWith(QLatin1Char('%')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    return text.trimmed().toInt();
}

} // namespace flashrom::step

FlashRomManager::FlashRomManager() : d(std::make_unique<Private>())
{
    d->commandResults.reserve(500);
    FOTAClient::workingFolder();
}

FlashRomManager::~FlashRomManager()
{
    _stopAnalysisResult();
}

void FlashRomManager::setEnvironment(std::shared_ptr<FlashRomEnvironment> environment)
{
    const std::scoped_lock lock(d->environmentLock);
    d->environment = std::move(environment);
}

void FlashRomManager::setStatus(int status, const QString& forDevice)
{
    d->currentEnvironment()->setStatus(status, forDevice);
}

bool FlashRomManager::cancell()
{
    if (m_forbidCancel.load()) {
        PCLogControl::outputLog("forbidd cancell now because it's falshing");
        return false;
    }
    cancelled.store(true);
    PCLogControl::outputLog("Flash is cancelled by above layer");
    return true;
}

QString FlashRomManager::unzipFolderForDevice(const QString& key)
{
    return FOTAClient::workingFolder() + QLatin1Char('/') + WQDeviceManager::storedKey(key);
}

bool FlashRomManager::removeTmpRomZipForDevice(const QString& key)
{
    const QString folder = unzipFolderForDevice(key);
    QDir unzipped(folder);
    if (!unzipped.exists() || unzipped.removeRecursively())
        return true;
    QByteArray holder;
    PCLogControl::outputLog("removeTmpRomZipForDevice(%s) failed with %s", flashrom::step::masked(key, holder),
                            "a file that could not be removed");
    return false;
}

long long FlashRomManager::getNumberInString(const QString& text, int startPos)
{
    return FlashOutputAnalysis::numberInString(text, startPos);
}

int FlashRomManager::calProgress(const QString& key, long long value)
{
    const int phase = m_flashStatus.load();
    const long long shown = FlashOutputAnalysis::shownProgress(phase, value, d->lastDisplayProgress.load());
    PCLogControl::outputLog("fixed: status(%d) , progress:%d", phase, int(shown));
    if (FOTAFlashDelegate* flashDelegate = delegate()) {
        d->lastDisplayProgress.store(shown);
        flashDelegate->updateFlashProgress(int(shown), key);
    }
    return int(shown);
}

// --- the step --------------------------------------------------------------

bool FlashRomManager::process(const QString& key)
{
    const auto environment = d->currentEnvironment();
    set_devSN(key);
    const int status = environment->getStatusForDevice(key);
    if (status != 4) {
        PCLogControl::outputLog("flash process exit becuase invalid status(%d).", status);
        return false;
    }
    cancelled.store(false);
    d->lastDisplayProgress.store(0);
    m_flashStatus.store(PhaseChecks);
    const bool upgrade = environment->isUpdateMode();
    const int cannotBegin = upgrade ? 21 : 31;

    const QString current = environment->currentSerialNumber();
    if (current != key) {
        QByteArray currentHolder;
        QByteArray keyHolder;
        PCLogControl::outputLog("flash failed with no device. currSN(%s), serrialNumber(%s).",
                                flashrom::step::masked(current, currentHolder), flashrom::step::masked(key, keyHolder));
        setM_lastError(FOTAError::errorWithCode(FOTAError::NoDevice));
        if (FOTAFlashDelegate* flashDelegate = delegate())
            flashDelegate->canGoOnWithError(key, FOTAError::NoDevice);
        environment->setStatus(cannotBegin, key);
        return false;
    }
    if (FOTAFlashDelegate* flashDelegate = delegate();
        flashDelegate && !flashDelegate->canGoOnWithoutOtherProcess(key)) {
        PCLogControl::outputLog("flash failed with other process running.");
        environment->setStatus(cannotBegin, key);
        return false;
    }
    const auto cancelledBefore = [&] {
        if (!cancelled.load())
            return false;
        PCLogControl::outputLog("flash failed with cancelled.");
        environment->setStatus(cannotBegin, key);
        return true;
    };
    if (cancelledBefore())
        return false;
    if (!checkBatteryForDevice(key)) {
        PCLogControl::outputLog("flash failed with no battery.");
        if (FOTAFlashDelegate* flashDelegate = delegate())
            flashDelegate->canGoOnWithError(key, FOTAError::NoEnoughBattery);
        environment->report(key, upgrade, flashrom::step::installFailure, 0,
                            environment->getCheckinDataForDevice(key, upgrade));
        environment->setStatus(cannotBegin, key);
        return false;
    }
    if (cancelledBefore())
        return false;

    environment->setStatus(upgrade ? 22 : 32, key);
    calProgress(key, 1);
    const QString romPath = environment->getDownloadPathForDevice(key);
    bool flashed = false;
    if (!checkRom(romPath, key, upgrade)) {
        PCLogControl::outputLog("flash failed with checkRom(%s) failed.",
                                qUtf8Printable(QFileInfo(romPath).fileName()));
        if (FOTAFlashDelegate* flashDelegate = delegate())
            flashDelegate->canGoOnWithError(key, FOTAError::ErrorRom);
    } else if (cancelled.load()) {
        PCLogControl::outputLog("flash failed with cancelled.");
    } else {
        calProgress(key, 100);
        m_forbidCancel.store(true);
        flashed = flashRomUsingZeltoFastboot(key, romPath, upgrade);
        m_forbidCancel.store(false);
        const auto error = m_lastError();
        // A phone that went away mid-flash keeps its package for another try.
        if (flashed || !error || error->code() != FOTAError::NoDevice)
            environment->deleteDownloadRomForDevice(key, true);
        if (flashed) {
            environment->recordFlashedVersion(key);
            environment->setStatus(upgrade ? 23 : 33, key);
            return true;
        }
    }
    removeTmpRomZipForDevice(key);
    environment->setStatus(upgrade ? 24 : 34, key);
    return false;
}

bool FlashRomManager::checkBatteryForDevice(const QString& key)
{
    const auto environment = d->currentEnvironment();
    int level = -1;
    switch (environment->getOsModeType()) {
    case WQDeviceManager::ModeNormal: {
        const PCDevicePtr device = environment->getPCDevice(key);
        if (!device) {
            PCLogControl::outputLog("FOTA_NO_DEVICE");
            return false;
        }
        if (flashrom::device::isAcm(device)) {
            level = flashrom::step::batteryLevelOf(flashrom::device::batteryLevel(device));
        } else {
            if (executeCommand(QStringLiteral("adb"),
                               {QStringLiteral("shell"), QStringLiteral("cat"),
                                QStringLiteral("/sys/class/power_supply/battery/capacity")},
                               30)
                != RunFinished)
                return false;
            const QStringList lines = getCommandResults();
            level = flashrom::step::batteryLevelOf(lines.isEmpty() ? QString() : lines.last());
        }
        break;
    }
    case WQDeviceManager::ModeNone:
        setM_lastError(FOTAError::errorWithCode(FOTAError::NoDevice));
        return false;
    default:
        if (executeCommand(QStringLiteral("fastboot"), {QStringLiteral("getvar"), QStringLiteral("battery-status")}, 30)
            != RunFinished)
            return false;
        if (getCommandResults().value(0).contains(QLatin1String("good")))
            return true;
        level = -1;
        break;
    }
    if (level > 30)
        return true;
    setM_lastError(FOTAError::errorWithCode(FOTAError::NoEnoughBattery, {{QStringLiteral("Battery"), level}}));
    PCLogControl::outputLog("FOTA_NO_ENOUGH_BATTARY");
    return false;
}

bool FlashRomManager::checkRom(const QString& romPath, const QString& forDevice, bool upgrade)
{
    const auto environment = d->currentEnvironment();
    PCLogControl::outputLog("checkrom(%s) enter", qUtf8Printable(QFileInfo(romPath).fileName()));
    if (romPath.isEmpty()) {
        PCLogControl::outputLog("romZipPath is nil.");
        return false;
    }
    const bool fits = checkRomFromExternal(romPath, forDevice, true);
    if (fits) {
        environment->report(forDevice, upgrade, flashrom::step::verifySuccess, 0, nullptr);
    } else {
        removeTmpRomZipForDevice(forDevice);
        if (!environment->currentSerialNumber().isEmpty()
            && environment->getOsModeType() != WQDeviceManager::ModeNone) {
            PCLogControl::outputLog("remove file because check rom invalid.");
            environment->deleteDownloadRomForDevice(forDevice, true);
        }
    }
    PCLogControl::outputLog("checkrom leave");
    return fits;
}

bool FlashRomManager::checkRomFromExternal(const QString& romPath, const QString& forDevice, bool overwrite)
{
    try {
        const auto environment = d->currentEnvironment();
        if (romPath.isEmpty() || !QFileInfo(romPath).isFile()) {
            setM_lastError(FOTAError::errorWithCode(FOTAError::NoFile));
            PCLogControl::outputLog("checkRom: romZipPath(%s) is invalid.",
                                    qUtf8Printable(QFileInfo(romPath).fileName()));
            return false;
        }
        const QString folder = unzipFolderForDevice(forDevice);
        switch (flashrom::zip::extractAll(romPath, folder, overwrite)) {
        case flashrom::zip::Unzipped::Done:
            break;
        case flashrom::zip::Unzipped::OpenFailed:
            PCLogControl::outputLog("checkRom: UnzipOpenFile failed.");
            return false;
        case flashrom::zip::Unzipped::Unsafe:
            // An entry naming a place outside the unzip folder: the package
            // is not one of the maker's.
            setM_lastError(FOTAError::errorWithCode(FOTAError::ErrorRom));
            PCLogControl::outputLog("checkRom: unzip failed.");
            return false;
        case flashrom::zip::Unzipped::Failed:
            PCLogControl::outputLog("checkRom: unzip failed.");
            return false;
        }
        const QStringList images = flashrom::findImages(folder);
        const bool upgrade = environment->isUpdateMode();
        const WSZeltoCheckInPtr checkin = environment->getCheckinDataForDevice(forDevice, upgrade);
        const QString cid = checkin ? checkin->CheckIn_cid() : QString();
        const QString mid = checkin ? checkin->CheckIn_mid() : QString();
        if (cid.isEmpty() || mid.isEmpty()) {
            PCLogControl::outputLog("checkRom: cid or mid invalid. cid(%s), mid(%s).", qUtf8Printable(cid),
                                    qUtf8Printable(mid));
            return false;
        }
        static const QStringList anyCid = {QStringLiteral("00000000"), QStringLiteral("11111111"),
                                           QStringLiteral("22222222"), QStringLiteral("33333333"),
                                           QStringLiteral("44444444"), QStringLiteral("55555555"),
                                           QStringLiteral("66666666"), QStringLiteral("77777777"),
                                           QStringLiteral("88888888"), QStringLiteral("99999999")};
        const QString bootloader = environment->getBootloaderVersionForDevice(forDevice);
        const bool cidAccepted =
            bootloader.split(QLatin1Char('.')).last().startsWith(QLatin1Char('0')) || anyCid.contains(cid);
        const QString checkZipPath = images.at(0).isEmpty() ? images.at(1) : images.at(0);
        if (checkZipPath.isEmpty()) {
            PCLogControl::outputLog("checkZipPath is NULL");
            return false;
        }
        const auto androidInfo = flashrom::zip::readEntry(checkZipPath, QStringLiteral("android-info.txt"));
        if (!androidInfo)
            return false;
        const bool accepted = FlashOutputAnalysis::androidInfoAccepts(*androidInfo, cid, mid, cidAccepted);
        if (!accepted)
            setM_lastError(FOTAError::errorWithCode(FOTAError::ErrorRom));
        return accepted;
    } catch (const std::exception& exception) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "Exception in checkRom: %s", exception.what());
        return false;
    }
}
