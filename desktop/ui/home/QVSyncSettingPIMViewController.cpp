#include "QVSyncSettingPIMViewController.h"

#include "HubrixNotifications.h"
#include "IPimora.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCPIMOperation.h"
#include "PCSyncDevice.h"
#include "QVDeviceProBarViewController.h"
#include "QVOBLTask.h"
#include "QVProcBarViewController.h"
#include "QVSettingsPageFrame.h"
#include "QVViewPathMgr.h"
#include "VersionNumber.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>

#include <algorithm>
#include <array>
#include <chrono>

namespace {

using Kind = QVSyncSettingPIMViewController::Kind;

constexpr qreal kPageWidth = 640;
constexpr qreal kPageHeight = 560;
constexpr qreal kLeft = 20;
constexpr qreal kIndent = 40;
constexpr qreal kListWidth = 260;
constexpr qreal kListHeight = 26;
constexpr qreal kLabelGap = 10;
// A mode left as it is when the stored one is not offered.
constexpr int kModeUnchanged = -1;
constexpr auto kAfterSyncDelay = std::chrono::milliseconds(10);

// One page of the three. Names are the controls' object names.
struct PageTable
{
    int row;
    const char* backgroundName;
    const char* title;
    const char* checkBoxTitle;
    const char* applicationLabel; // the text beside the application list
    const char* applicationLabelName;
    const char* applicationListName;
    const char* periodLabelName;   // null: no period list
    const char* periodListName;
    const char* conflictLabelName; // null: no conflict list
    const char* conflictListName;
    int defaultMode;
    // Without an application there is nothing to settle conflicts for.
    bool conflictsNeedApplications;
    // Saving asks for the phone's device object, available.
    bool saveNeedsAvailableDevice;
};

const PageTable& pageTable(Kind kind)
{
    static const std::array<PageTable, 3> pages{{
        {2, "showView", "DEVICE_PEOPLE", "DEVICE_PEOPLE_SYNC_FROM", "PIM_Sync_all_computer", "lblSyncDes",
         "ddlSyncApp", nullptr, nullptr, "lblOption", "ddlSyncOption", IPimora::AddressBook, true, true},
        {3, "scView", "DEVICE_CALENDAR", "DEVICE_CALENDAR_SYNC_FROM_SOURCE", "DEVICE_CALENDAR_SYNC_FROM_SOURCE",
         "lblSource", "ddlSource", "lblSyncStart", "ddlSyncStart", "lblOpt", "ddlOpt", IPimora::Calendar, false,
         false},
        {5, "scView", "BOOKMARKS", "DEVICE_BOOKMARKS_SYNC_FROM", "Choose_Browser_Sync", "lblSyncDes", "ddlSyncApp",
         nullptr, nullptr, nullptr, nullptr, kModeUnchanged, false, false},
    }};
    return pages[static_cast<size_t>(kind)];
}

constexpr std::array<qint64, 3> kConflictBits{QVSyncSettingPIMViewController::conflictRecent,
                                              QVSyncSettingPIMViewController::conflictComputer,
                                              QVSyncSettingPIMViewController::conflictPhone};
constexpr std::array<qint64, 4> kPeriodBits{
    QVSyncSettingPIMViewController::periodOneWeek, QVSyncSettingPIMViewController::periodTwoWeeks,
    QVSyncSettingPIMViewController::periodOneMonth, QVSyncSettingPIMViewController::periodOneYear};
constexpr std::array<const char*, 3> kConflictTexts{"DEVICE_CONFLICTS_SOLUTION_RECENT", "DEVICE_CONFLICTS_SOLUTION_PC",
                                                    "DEVICE_CONFLICTS_SOLUTION_MOBILE"};
constexpr std::array<const char*, 4> kPeriodTexts{
    "DEVICE_CALENDAR_SYNC_FROM_TIME_ONEWEEK", "DEVICE_CALENDAR_SYNC_FROM_TIME_TWOWEEKS",
    "DEVICE_CALENDAR_SYNC_FROM_TIME_ONEMONTH", "DEVICE_CALENDAR_SYNC_FROM_TIME_ONEYEAR"};

// The bookmark plug-ins' settings and the browsers' own places.
constexpr char kSafariFileSetting[] = "Safarlet/BookmarksFile";
constexpr char kChromeProfileSetting[] = "Chromlet/ChromeProfile";
constexpr char kFirefoxProfileSetting[] = "Foxlet/FirefoxProfile";

QString text(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

QFont systemFont(qreal size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& title)
{
    auto* label = new QLabel(title, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(systemFont(16));
    return label;
}

QComboBox* makeList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setFont(systemFont(13));
    return list;
}

// Labels and their lists one line each, from the top; the lists line up
// just past the widest label's text.
void placeRows(const QList<std::pair<QLabel*, QComboBox*>>& rows, qreal top)
{
    qreal labelWidth = 0;
    for (const auto& [label, list] : rows)
        labelWidth = std::max<qreal>(labelWidth, QFontMetrics(label->font()).horizontalAdvance(label->text()) + 4);
    const qreal listX = kIndent + labelWidth + kLabelGap;
    const qreal listWidth = std::min(kListWidth, kPageWidth - kLeft - listX);
    qreal y = top;
    for (const auto& [label, list] : rows) {
        OBLViewFrame::setFrame(label, QRectF(kIndent, y, labelWidth, kListHeight));
        OBLViewFrame::setFrame(list, QRectF(listX, y, listWidth, kListHeight));
        y -= 40;
    }
}

bool pimModuleAvailable(const std::shared_ptr<IPimora>& pim, int module)
{
    return pim && pim->isModuleAvaliable(module);
}

QString settingText(const char* key)
{
    return QSettings().value(QLatin1String(key)).toString();
}

} // namespace

QVSyncSettingPIMViewController::QVSyncSettingPIMViewController(Kind kind, QObject* parent)
    : OBLViewController(parent), m_kind(kind)
{
}

QVSyncSettingPIMViewController::~QVSyncSettingPIMViewController() = default;

int QVSyncSettingPIMViewController::row() const
{
    return pageTable(m_kind).row;
}

bool QVSyncSettingPIMViewController::safariPreferencesExist()
{
    const QString chosen = settingText(kSafariFileSetting);
    return QFileInfo(chosen.isEmpty() ? QDir::homePath() + QStringLiteral("/Library/Safari/Bookmarks.plist") : chosen)
        .isFile();
}

bool QVSyncSettingPIMViewController::chromePreferencesExist()
{
    QStringList profiles{settingText(kChromeProfileSetting)};
    if (profiles.first().isEmpty()) {
        // Chrome's and Chromium's profiles, where Chromlet looks for them:
        // the XDG configuration folder when one is set, then ~/.config.
        profiles.clear();
        QStringList configs;
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
            configs.append(QDir::cleanPath(xdg));
        if (!configs.contains(QDir::homePath() + QStringLiteral("/.config")))
            configs.append(QDir::homePath() + QStringLiteral("/.config"));
        for (const QString& config : std::as_const(configs))
            profiles << config + QStringLiteral("/google-chrome/Default") << config + QStringLiteral("/chromium/Default");
    }
    for (const QString& profile : std::as_const(profiles)) {
        const QDir folder(profile);
        if (QFileInfo(folder.filePath(QStringLiteral("Preferences"))).isFile() ||
            QFileInfo(folder.filePath(QStringLiteral("Bookmarks"))).isFile())
            return true;
    }
    return false;
}

bool QVSyncSettingPIMViewController::firefoxPreferencesExist()
{
    const QString chosen = settingText(kFirefoxProfileSetting);
    if (!chosen.isEmpty())
        return QFileInfo(chosen).isDir();
    return QFileInfo(QDir::homePath() + QStringLiteral("/.mozilla/firefox/profiles.ini")).isFile();
}

std::shared_ptr<PCSyncDevice> QVSyncSettingPIMViewController::usablePhone()
{
    PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    return device && device->available() ? phone : nullptr;
}

QList<QVSyncSettingPIMViewController::Application> QVSyncSettingPIMViewController::offeredApplications() const
{
    const std::shared_ptr<IPimora> pim = PCPIMOperation::sharedPCPIMOperation()->pimInterface();
    const VersionNumber names;
    QList<Application> offered;
    auto offerPIM = [&](const QString& title, int module, const char* missingLog) {
        if (pimModuleAvailable(pim, module))
            offered.append({title, module});
        else
            PCLogControl::outputLog("%s", missingLog);
    };
    switch (m_kind) {
    case Kind::Contacts:
        offerPIM(names.displayAddressbook(), IPimora::AddressBook, "OBL:AddressBookUnavaliable");
        offerPIM(QStringLiteral("Outlook"), IPimora::OutlookContacts, "OBL:OutlookUnavaliable");
        break;
    case Kind::Calendar:
        offerPIM(names.displayiCal(), IPimora::Calendar, "OBL:iCalUnavaliable");
        offerPIM(QStringLiteral("Outlook"), IPimora::OutlookCalendar, "OBL:OutlookUnavaliable");
        break;
    case Kind::Bookmarks: {
        const struct
        {
            const char* title;
            int module;
            bool (*present)();
        } browsers[] = {{"Safari", IPimora::SafariBookmarks, &safariPreferencesExist},
                        {"Chrome", IPimora::ChromeBookmarks, &chromePreferencesExist},
                        {"Firefox", IPimora::FirefoxBookmarks, &firefoxPreferencesExist}};
        for (const auto& browser : browsers) {
            if (browser.present() && pimModuleAvailable(pim, browser.module))
                offered.append({QLatin1String(browser.title), browser.module});
        }
        break;
    }
    }
    return offered;
}

std::unique_ptr<QWidget> QVSyncSettingPIMViewController::loadView()
{
    const PageTable& page = pageTable(m_kind);
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(metaObject()->className()));
    QScrollArea* scrollArea = nullptr;
    QWidget* content = QVSettingsPageFrame::install(*view, QSize(int(kPageWidth), int(kPageHeight)), &scrollArea);
    scrollArea->setObjectName(QLatin1String(page.backgroundName));
    m_background = scrollArea;

    // The page as it stands before a phone fills it: its title, empty lists.
    m_lblTitle = new QLabel(text(page.title), content);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    OBLViewFrame::setFrame(m_lblTitle, QRectF(kLeft, 500, 600, 36));
    m_ckbSync = new PCCheckBox_LineBreak(content);
    m_ckbSync->setObjectName(QStringLiteral("ckbSync"));
    OBLViewFrame::setFrame(m_ckbSync, QRectF(kLeft, 460, 600, 22));
    m_lblApplication = makeLabel(content, page.applicationLabelName, QString());
    m_applicationList = makeList(content, page.applicationListName);
    if (page.periodListName) {
        m_lblPeriod = makeLabel(content, page.periodLabelName, QString());
        m_periodList = makeList(content, page.periodListName);
    }
    if (page.conflictListName) {
        m_lblConflict = makeLabel(content, page.conflictLabelName, QString());
        m_conflictList = makeList(content, page.conflictListName);
    }
    if (m_kind == Kind::Bookmarks) {
        m_lblNotice = makeLabel(content, "lblNotice", QString());
        m_lblNotice->setWordWrap(true);
        OBLViewFrame::setFrame(m_lblNotice, QRectF(kIndent, 330, 560, 44));
    }

    const PCSyncDevicePtr phone = usablePhone();
    if (!phone)
        return view;

    m_lblTitle->setFont(systemFont(24));
    const QString phoneName = phone->deviceName();
    m_ckbSync->setFont(QString(), 16);
    if (m_kind == Kind::Bookmarks) {
        m_ckbSync->setTitle(text(page.checkBoxTitle)
                                .replace(QLatin1String("[PHONE_NAME]"), phoneName)
                                .replace(QLatin1String("[BOOKMARKSPATH]"), QLatin1String("../Zelto bookmarks")));
    } else {
        m_ckbSync->setTitle(text(page.checkBoxTitle) + QLatin1Char(' ') + phoneName);
    }
    m_ckbSync->setAction(this, [this] { ckbSync_Click(); });

    m_lblApplication->setText(text(page.applicationLabel));
    QList<std::pair<QLabel*, QComboBox*>> rows{{m_lblApplication, m_applicationList}};
    if (m_periodList) {
        m_lblPeriod->setText(text("DEVICE_CALENDAR_SYNC_FROM_TIME"));
        rows.append({m_lblPeriod, m_periodList});
        for (const char* period : kPeriodTexts)
            m_periodList->addItem(text(period));
    }
    if (m_conflictList) {
        m_lblConflict->setText(text("DEVICE_CONFLICTS"));
        rows.append({m_lblConflict, m_conflictList});
        for (const char* conflict : kConflictTexts)
            m_conflictList->addItem(text(conflict));
    }
    // Below the check box, however many lines its title took.
    placeRows(rows, OBLViewFrame::frame(m_ckbSync).y() - 44);

    const PCDeviceMediaDataPtr data = phone->deviceMediaDataArray().value(page.row);
    if (!data)
        return view;
    m_ckbSync->setState(data->syncOption().syncON() ? 1 : 0);
    fillApplications(*phone);

    const PCDeviceMediaSyncOption option = data->syncOption();
    if (m_periodList) {
        m_periodList->setCurrentIndex(-1);
        for (size_t i = 0; i < kPeriodBits.size(); ++i) {
            if (option.syncExternalOption() & kPeriodBits[i]) {
                m_periodList->setCurrentIndex(int(i));
                break;
            }
        }
    }
    if (m_conflictList) {
        m_conflictList->setCurrentIndex(-1);
        for (size_t i = 0; i < kConflictBits.size(); ++i) {
            if (option.syncExternalOption() & kConflictBits[i]) {
                m_conflictList->setCurrentIndex(int(i));
                break;
            }
        }
    }

    connect(m_applicationList, &QComboBox::activated, this, [this](int) { syncApp(); });
    if (m_periodList)
        connect(m_periodList, &QComboBox::activated, this, [this](int) { syncStart(); });
    if (m_conflictList)
        connect(m_conflictList, &QComboBox::activated, this, [this](int) { syncOption(); });
    setViewShow();
    if (m_kind == Kind::Bookmarks && chromePreferencesExist())
        showNotice();
    return view;
}

void QVSyncSettingPIMViewController::fillApplications(const PCSyncDevice& phone)
{
    const PageTable& page = pageTable(m_kind);
    const PCDeviceMediaDataPtr data = phone.deviceMediaDataArray().value(page.row);
    PCDeviceMediaSyncOption option = data->syncOption();
    m_applicationList->clear();
    int stored = -1;
    for (const Application& application : offeredApplications()) {
        m_applicationList->addItem(application.title, application.module);
        if (application.module == option.syncMode())
            stored = m_applicationList->count() - 1;
    }
    const bool hasEntries = m_applicationList->count() > 0;
    m_applicationList->setEnabled(hasEntries && !isSync());
    if (page.conflictsNeedApplications) {
        m_lblConflict->setVisible(hasEntries);
        m_conflictList->setVisible(hasEntries);
    }
    if (stored >= 0) {
        m_applicationList->setCurrentIndex(stored);
        return;
    }
    m_applicationList->setCurrentIndex(-1);
    const bool chooseFirst = page.defaultMode == kModeUnchanged ? hasEntries : m_applicationList->isEnabled();
    if (!chooseFirst)
        return;
    m_applicationList->setCurrentIndex(0);
    // The row follows the entry shown, which is the page's default
    // application whenever that one is offered; nothing is saved yet. The
    // browser shown is the one a sync uses too: a stored browser that is not
    // offered here would be synchronised unseen.
    option.setSyncMode(m_applicationList->itemData(0).toLongLong());
    data->setSyncOption(option);
}

void QVSyncSettingPIMViewController::backup()
{
    const PageTable& page = pageTable(m_kind);
    const PCSyncDevicePtr phone = page.saveNeedsAvailableDevice
                                      ? usablePhone()
                                      : PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || !m_ckbSync)
        return;
    const PCDeviceMediaDataPtr data = phone->deviceMediaDataArray().value(page.row);
    if (!data)
        return;
    PCDeviceMediaSyncOption option = data->syncOption();
    // The entry shown decides the module, whatever its position.
    if (m_applicationList && m_applicationList->currentIndex() >= 0)
        option.setSyncMode(m_applicationList->currentData().toLongLong());
    if (m_conflictList) {
        qint64 bits = 0;
        if (m_periodList && m_periodList->currentIndex() >= 0)
            bits |= kPeriodBits[size_t(m_periodList->currentIndex())];
        if (m_conflictList->currentIndex() >= 0)
            bits |= kConflictBits[size_t(m_conflictList->currentIndex())];
        option.setSyncExternalOption(bits);
    }
    data->setSyncOption(option);
    data->autoRefreshSyncOption();
    option = data->syncOption();
    option.setSyncON(m_ckbSync->checked() ? 1 : 0);
    data->setSyncOption(option);
    if (const PCDeviceSyncDatabasePtr database =
            PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID()))
        database->backupSyncDevice(*phone);
}

void QVSyncSettingPIMViewController::ckbSync_Click()
{
    const bool checked = m_ckbSync && m_ckbSync->checked();
    if (checked) {
        if (const auto bars = QVProcBarViewController::sharedQVProcBarViewController()) {
            if (const auto deviceBar = bars->devicePBVC())
                deviceBar->showSyncButnToolTip();
        }
    }
    PCLogControl::outputLog("QVSyncSettingContactVC:ckbSync_Click");
    backup();
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE), checked));
}

void QVSyncSettingPIMViewController::syncApp()
{
    PCLogControl::outputLog("QVSyncSettingContactVC:syncApp");
    backup();
    if (m_kind == Kind::Bookmarks)
        showNotice();
}

void QVSyncSettingPIMViewController::syncOption()
{
    PCLogControl::outputLog("QVSyncSettingContactVC:syncOption");
    backup();
}

void QVSyncSettingPIMViewController::syncStart()
{
    PCLogControl::outputLog("QVSyncSettingContactVC:syncOption");
    backup();
}

void QVSyncSettingPIMViewController::showNotice()
{
    if (!m_lblNotice || !PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        return;
    m_lblNotice->hide();
    m_lblNotice->clear();
}

bool QVSyncSettingPIMViewController::isSync()
{
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && task->opType() == phoneSyncTaskType)
            return true;
    }
    return false;
}

void QVSyncSettingPIMViewController::setViewShow()
{
    const bool unlocked = !isSync();
    for (QWidget* control : std::initializer_list<QWidget*>{m_ckbSync, m_applicationList, m_periodList, m_conflictList}) {
        if (control)
            control->setEnabled(unlocked);
    }
}

void QVSyncSettingPIMViewController::notifyDeviceMounted(const OBLNotification&) {}

void QVSyncSettingPIMViewController::notifyDeviceVanished(const OBLNotification&)
{
    QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel0forKeys(
        {QStringLiteral("1")}, {QStringLiteral("nil")}, {}, {}, {}, {}, nullptr);
}

void QVSyncSettingPIMViewController::notifySyncStarted(const OBLNotification&)
{
    m_hops.later([this] { setViewShow(); });
}

void QVSyncSettingPIMViewController::notifySyncFinished(const OBLNotification&)
{
    m_hops.onMainThread([this] {
        OBLPresenter::shared()->performAfterDelay(kAfterSyncDelay, [this] { setViewShow(); }, this);
    });
}
