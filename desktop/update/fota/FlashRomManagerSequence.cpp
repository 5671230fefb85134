// The flashing sequence (the phone into the maker's update mode, the
// partial and full image passes, the reboot) and the output analysis that
// runs beside its passes.
#include "FlashRomManagerPrivate.h"

#include "Basilo.h"
#include "FOTAError.h"
#include "FOTAServiceSettings.h"
#include "FOTAStepDelegates.h"
#include "FlashOutputAnalysis.h"
#include "OBLClock.h"
#include "PCLogControl.h"
#include "WQDeviceManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <exception>
#include <stdexcept>

namespace flashrom::sequence {

const QString installSuccess = QStringLiteral("INSTALL_SUCCESS");
const QString installFailure = QStringLiteral("INSTALL_FAILURE");

bool anyLineContains(const QStringList& lines, const QString& text)
{
    for (const QString& line : lines) {
        if (line.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void pause(std::chrono::milliseconds duration)
{
    OBLClock::current()->sleepFor(duration);
}

// A settle pause: no other adb or fastboot command runs meanwhile.
void settle(std::chrono::milliseconds duration)
{
    const std::scoped_lock command(FlashRomManager::commandLock());
    pause(duration);
}

struct Images
{
    QString partial;
    QString full;
};

// The files below the unzip folder in listing order (relative paths
// sorted); later candidates replace earlier ones.
Images findImages(const QString& folder)
{
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList relative;
    while (walk.hasNext())
        relative << QDir(folder).relativeFilePath(walk.next());
    relative.sort();
    Images images;
    for (const QString& path : relative) {
        if (path.contains(QLatin1String("Signed_Pelbrik.zip"), Qt::CaseInsensitive)
            || path.contains(QLatin1String("partial.zip"), Qt::CaseInsensitive)
            || path.contains(QLatin1String("Pelbrik"), Qt::CaseInsensitive))
            images.partial = folder + QLatin1Char('/') + path;
        else if (path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            images.full = folder + QLatin1Char('/') + path;
    }
    return images;
}

// A step of the sequence that failed: its log text is said where it failed.
struct Failed : std::exception
{
};

} // namespace flashrom::sequence

namespace flashrom {

QStringList findImages(const QString& folder)
{
    const sequence::Images images = sequence::findImages(folder);
    return {images.partial, images.full};
}

} // namespace flashrom

bool FlashRomManager::flashRomUsingZeltoFastboot(const QString& key, const QString& romPath, bool upgrade)
{
    const auto environment = d->currentEnvironment();
    PCLogControl::outputLog("flashRomUsingZeltoFastboot enter.");
    const WSZeltoCheckInPtr checkin = environment->getCheckinDataForDevice(key, upgrade);
    const QString& serial = key;
    const QString fastboot = QStringLiteral("fastboot");
    bool reachedFastboot = false;
    bool flashed = false;
    const auto fail = [](const char* text) {
        if (text)
            PCLogControl::outputLog("%s", text);
        throw flashrom::sequence::Failed();
    };
    const auto run = [this, &fail](const QString& tool, const QStringList& params, int timeout,
                                   const char* unfinished) {
        if (executeCommand(tool, params, timeout) != RunFinished)
            fail(unfinished);
        return getCommandResults();
    };
    const char* const notFinished = "flashprocess(Error):command not finished";

    try {
        const int mode = environment->getOsModeType();
        if (mode == WQDeviceManager::ModeNone) {
            setM_lastError(FOTAError::errorWithCode(FOTAError::NoDevice));
            fail("flashprocess(Error): _executeFlashRom error: FOTA_NO_DEVICE");
        }
        const auto rebootTud = [&] {
            run(fastboot, {QStringLiteral("oem"), QStringLiteral("rebootTUD")}, 30, notFinished);
        };
        if (mode == WQDeviceManager::ModeFastboot) {
            reachedFastboot = true;
            if (!flashrom::sequence::anyLineContains(run(fastboot, {QStringLiteral("devices")}, 30, notFinished),
                                                     serial))
                fail("flashprocess(Error): device not connected");
            rebootTud();
        } else if (mode == WQDeviceManager::ModeNormal) {
            const PCDevicePtr device = environment->getPCDevice(key);
            if (!device)
                fail("flashprocess(Error):FOTA_NO_DEVICE");
            if (flashrom::device::isAcm(device)) {
                if (!flashrom::device::rebootToBootloader(device))
                    PCLogControl::outputLog("RUDURPowerManagerServiceRebootloader failed");
                flashrom::sequence::pause(std::chrono::seconds(3));
                reachedFastboot = true;
                rebootTud();
            } else {
                const QStringList phones =
                    run(QStringLiteral("adb"), {QStringLiteral("devices")}, 30,
                        "flashprocess(Error):_executeFlashRom error: adb couldn't find device");
                if (!flashrom::sequence::anyLineContains(phones, serial))
                    fail("flashprocess(Error):_executeFlashRom error: adb couldn't find connected device");
                run(QStringLiteral("adb"),
                    {QStringLiteral("shell"), QStringLiteral("/system/bin/reboot"), QStringLiteral("oem-78")}, 30,
                    nullptr);
                reachedFastboot = true;
            }
        } else {
            reachedFastboot = true;
        }

        flashrom::sequence::settle(std::chrono::seconds(4));
        if (!flashrom::sequence::anyLineContains(
                run(fastboot, {QStringLiteral("getvar"), QStringLiteral("boot-mode")}, 30, notFinished),
                QStringLiteral("TUD"))) {
            setM_lastError(FOTAError::errorWithCode(FOTAError::NotTud));
            PCLogControl::outputLog("flashprocess(Error):FOTA_NOT_TUD");
        }

        const QString folder = unzipFolderForDevice(key);
        if (flashrom::zip::extractAll(romPath, folder, false) != flashrom::zip::Unzipped::Done) {
            PCLogControl::outputLog("flashprocess(Error):unzip fail. unzip file(%s) to path(%s).",
                                    qUtf8Printable(QFileInfo(romPath).fileName()),
                                    qUtf8Printable(FOTAServiceSettings::masked(QFileInfo(folder).fileName())));
            throw flashrom::sequence::Failed();
        }
        const flashrom::sequence::Images images = flashrom::sequence::findImages(folder);
        if (images.full.isEmpty())
            fail("flashprocess(Error):didn't find full image.");
        PCLogControl::outputLog("flashprocess(process):full image is %ld.", long(QFileInfo(images.full).size()));

        m_flashStatus.store(images.partial.isEmpty() ? PhaseFull : PhasePartial);
        _startAnalysisResult(key);
        PCLogControl::outputLog("flashprocess(process):start flash rom.");
        struct StopAnalysis
        {
            FlashRomManager* manager;
            ~StopAnalysis()
            {
                manager->_stopAnalysisResult();
                // The broken transfer has ended the passes; the tools answer
                // again (the reboot below, the registry's readers).
                if (manager->flashStatus() == PhaseFailed)
                    manager->setFlashStatus(PhaseChecks);
            }
        };
        bool judged = false;
        // The lines as the last pass left them. Another thread's command
        // (a report reading the phone's ids, the registry meeting the phone
        // again) may run in the pauses and add its own lines after them: the
        // outcome is judged on the flash's lines alone.
        QStringList passLines;
        bool passesEnded = false;
        // A pass stopped by the runner (broken off, timed out) is no success
        // whatever its last lines say.
        bool stopped = false;
        {
            StopAnalysis stop{this};
            try {
                struct Pass
                {
                    QString image;
                    bool partial;
                };
                QList<Pass> passes;
                if (!images.partial.isEmpty())
                    passes.append({images.partial, true});
                passes.append({images.full, false});
                for (const Pass& pass : passes) {
                    run(fastboot, {QStringLiteral("erase"), QStringLiteral("cache")}, 30, notFinished);
                    QStringList params = {QStringLiteral("flash"), QStringLiteral("zip"), pass.image};
                    if (pass.partial)
                        params.prepend(QStringLiteral("--force-resend"));
                    {
                        const std::scoped_lock held(commandLock());
                        const int ran = executeCommand(fastboot, params, 3600);
                        if (ran == RunNotRun)
                            fail(nullptr);
                        passLines = getCommandResults();
                        // Stopped (a broken transfer, whose last words may
                        // come just before the tool's end or before it
                        // hangs; a time-out): no further pass, and the
                        // outcome is judged on everything the tool said.
                        if (ran != RunFinished) {
                            stopped = true;
                            break;
                        }
                    }
                    flashrom::sequence::pause(std::chrono::seconds(2));
                    if (pass.partial) {
                        PCLogControl::outputLog("flashprocess(process):flashPartial finished.");
                        rebootTud();
                        flashrom::sequence::settle(std::chrono::seconds(4));
                        m_flashStatus.store(PhaseFull);
                        calProgress(key, 0);
                    } else {
                        PCLogControl::outputLog("flashprocess(process):flashfull finished.");
                    }
                }
                passesEnded = true;
                judged = true;
            } catch (const flashrom::sequence::Failed&) {
                throw;
            } catch (const std::exception& exception) {
                PCLogControl::outputLog("flashprocess(Error):Exception in fastboot modle: %s", exception.what());
                PCLogControl::outputLogFormat(PCLogControl::levelError, "Exception in fastboot modle: %s",
                                              exception.what());
                judged = true;
            }
            _stopAnalysisResult();
            const QStringList lines = passesEnded ? passLines : getCommandResults();
            PCLogControl::outputLog("commandResults: %s", qUtf8Printable(flashrom::maskedOutput(lines)));
            QStringList log;
            flashed = judged && FlashOutputAnalysis::judgeOutcome(lines, log) && !stopped;
            for (const QString& line : log)
                PCLogControl::outputLog("%s", qUtf8Printable(line));
            if (m_flashStatus.load() == PhaseFailed) {
                m_flashStatus.store(PhaseChecks);
                flashed = false;
            }
        }
    } catch (const flashrom::sequence::Failed&) {
        flashed = false;
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("flashprocess(Error):Exception in flashing rom: %s", exception.what());
        PCLogControl::outputLogFormat(PCLogControl::levelError, "Exception in flashing rom: %s", exception.what());
        flashed = false;
    }

    PCLogControl::outputLog("flashprocess(process):flash finished.");
    removeTmpRomZipForDevice(key);
    if (reachedFastboot) {
        if (flashed)
            executeCommand(fastboot, {QStringLiteral("oem"), QStringLiteral("copyFotaBoot")}, 30);
        flashrom::sequence::pause(std::chrono::seconds(2));
        if (executeCommand(fastboot, {QStringLiteral("devices")}, 30) != RunFinished)
            PCLogControl::outputLog("fastboot devices timeout");
        else if (flashrom::sequence::anyLineContains(getCommandResults(), serial)
                 && executeCommand(fastboot, {QStringLiteral("reboot")}, 30) != RunFinished)
            PCLogControl::outputLog("fastboot reboot timeout");
    }

    if (flashed) {
        if (FOTAFlashDelegate* flashDelegate = delegate())
            flashDelegate->updateFlashProgress(100, key);
        environment->report(key, upgrade, flashrom::sequence::installSuccess, 0, checkin);
    } else {
        const bool stillThere = environment->getOsModeType() != WQDeviceManager::ModeNone;
        setM_lastError(FOTAError::errorWithCode(stillThere ? FOTAError::ErrorRom : FOTAError::NoDevice));
        environment->report(key, upgrade, flashrom::sequence::installFailure, 0, checkin);
    }
    {
        const std::scoped_lock lock(d->resultLock);
        d->commandResults.clear();
    }
    return flashed;
}

// --- the output analysis -----------------------------------------------------

void FlashRomManager::_startAnalysisResult(const QString& key)
{
    _stopAnalysisResult();
    {
        const std::scoped_lock lock(d->resultLock);
        d->commandResults.clear();
    }
    d->analysisIsCancelled.store(false);
    m_fastbootStatus.store(FlashOutputAnalysis::Sending);
    PCLogControl::outputLog("---------------------readdata: _startAnalysisResult from here-----------------------");
    d->analysisThread = std::thread([this, key] {
        FlashOutputAnalysis::State state;
        qsizetype nextLine = 0;
        const auto clock = OBLClock::current();
        while (!d->analysisIsCancelled.load()) {
            try {
                QStringList lines;
                {
                    const std::scoped_lock lock(d->resultLock);
                    nextLine = std::min(nextLine, d->commandResults.size());
                    lines = d->commandResults.mid(nextLine);
                    nextLine = d->commandResults.size();
                }
                QStringList log;
                for (const QString& line : lines) {
                    if (FlashOutputAnalysis::examineLine(state, m_flashStatus.load(), line, log)) {
                        {
                            const std::scoped_lock run(d->runLock);
                            m_flashStatus.store(PhaseFailed);
                        }
                        d->runChanged.notify_all();
                    }
                    m_fastbootStatus.store(state.transferPhase);
                }
                for (const QString& text : log)
                    PCLogControl::outputLog("%s", qUtf8Printable(text));
                {
                    std::unique_lock pause(d->analysisLock);
                    if (clock->waitFor(pause, d->analysisWake, std::chrono::milliseconds(100),
                                       [this] { return d->analysisIsCancelled.load(); })
                        || clock->isInterrupted())
                        break;
                }
                log.clear();
                const auto value = FlashOutputAnalysis::turn(state, m_flashStatus.load(), log);
                for (const QString& text : log)
                    PCLogControl::outputLog("%s", qUtf8Printable(text));
                if (value)
                    calProgress(key, *value);
            } catch (const std::exception& exception) {
                PCLogControl::outputLogFormat(PCLogControl::levelError, "exception in startAnalysisResult: %s",
                                              exception.what());
            } catch (...) {
                PCLogControl::outputLogFormat(PCLogControl::levelError, "exception in startAnalysisResult: %s",
                                              "unknown");
            }
        }
    });
}

void FlashRomManager::_stopAnalysisResult()
{
    {
        const std::scoped_lock pause(d->analysisLock);
        d->analysisIsCancelled.store(true);
    }
    d->analysisWake.notify_all();
    if (d->analysisThread.joinable() && d->analysisThread.get_id() != std::this_thread::get_id())
        d->analysisThread.join();
}
