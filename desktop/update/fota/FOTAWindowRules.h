#pragma once
// The upgrade and repair windows' decisions that need no widget: which
// rows the table shows and in which order, what the progress and the
// required disk space read, and how tall the connection notice is. The
// windows hold the widgets; these stay testable without them.
#include <QString>
#include <QVariantList>

#include <QtGlobal>

#include <vector>

// One row of a firmware window's device table.
struct FOTADeviceRow
{
    QString deviceName;
    QString devicePhoneNumber;
    int deviceStatus = 0;
    QString deviceVersion;
    QString serialNumber;
    QString availableVersion;
};

// What tells the repair window from the upgrade window.
struct FOTAWindowTraits
{
    // FOTADeviceMgr::WorkMode of the rows' statuses and of the runs.
    int workMode = 1;
    // The row status while the phone is flashed.
    int flashingStatus = 22;
    // Titles of the window and of its outcome boxes.
    QString assistantTitle;
    // Localisation keys with their default texts.
    QString actionKey, actionDefault;
    QString descriptionKey, descriptionDefault;
    QString linkLabelKey, linkLabelDefault;
    QString connectKey, connectDefault;
    QString notAvailableKey, notAvailableDefault;
    QString flashingProgressKey, flashingProgressDefault;
    QString lowDiskSpaceBodyKey, lowBatteryBodyKey, unplugBodyKey;
    QString helpPage;
    // The connected phone's notice in its boot modes: the connect notice for
    // an upgrade (it starts from the normal system), the other for a repair.
    bool bootModeIsConnected = false;
    // A low-disk-space box silences the download failure that follows it.
    bool spaceBoxSilencesFailure = true;
    // A phone that is up to date may still be started (a repair re-installs).
    bool startsUpToDate = false;
    // Pressing the action button runs the repair's own checks (no network
    // check first; a phone offered nothing is refused with a box) rather
    // than the upgrade's.
    bool repairStartChecks = false;
    // The upgrade's checks refuse a phone that is up to date with a box.
    bool upToDateStartBox = true;
    // A completed flash writes the offered version into the registry.
    bool completionStoresVersion = true;
    // A flash that lost its phone tells the main view the phone vanished and
    // the Home page that the flash failed.
    bool flashLossTellsMainView = true;
    // The end of a flash is posted through the main thread's queue once the
    // flashing state went; otherwise at once, while it still stands.
    bool flashEndPostedLater = false;
    // Closing the window also closes the modeless message window.
    bool closeEndsMessageWindow = true;
    // The boxes of the step's error reports are queued to the main thread and
    // the step goes on at once; otherwise the step waits for their answer.
    bool errorBoxesQueued = false;
    // The window's name with the presenter and the window registry; empty:
    // the window class's own.
    QString windowKey;

    static const FOTAWindowTraits& upgrade();
    static const FOTAWindowTraits& repair();
};

namespace FOTAWindowRules {

// The registry's rows as the table shows them: statuses fixed for the work
// mode, a status 0 of any phone but the key phone shown as 35, an empty
// offered version replaced by the phone's own, the key phone's row first.
std::vector<FOTADeviceRow> buildRows(const QVariantList& registryRows, const QString& keySerialNumber, int workMode);

// The key phone: the one flashed, else the one downloading, else the
// connected one.
QString keySerialNumber(const QString& flashSerialNumber, const QString& downloadingSerialNumber,
                        const QString& connectedSerialNumber);

// A progress percent as shown: clamped to 1..100.
int clampProgress(qint64 percent);
QString percentText(qint64 percent);

// "1023 bytes", "1.00 KB", "1.00 MB", "1.00 GB".
QString sizeText(quint64 bytes);

// The connection notice's height for a text of that width (in the system
// font of 12 points): one, two or three lines.
int noticeHeight(qreal textWidth);

// A row in a running job: a download, or the flash of that window.
bool isBusyStatus(int status, int flashingStatus);

} // namespace FOTAWindowRules

