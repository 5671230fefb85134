#include "PCPIMSyncSettingViewController.h"
#include "PCSettingsFields.h"

#include "IPimora.h"
#include "OBLLocalization.h"
#include "PCComboButton.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCPIMOperation.h"
#include "PCStdButton.h"
#include "PCSyncDevice.h"
#include "VersionNumber.h"

#include <QGridLayout>
#include <QLabel>

#include <array>

using PCSettingsFields::blackField;

namespace {

using PIMKind = PCPIMSyncSettingViewController::Kind;

// One source the page may offer: its module, its name (null: the
// computer's own application, named by the version object) and the log
// line written when its module is unavailable (null: none).
struct Source
{
    int module;
    const char* name;
    const char* unavailableLog;
};

struct PageTable
{
    int storageType;
    const char* title;
    const char* appTitle;
    std::array<Source, 3> sources;
    int sourceCount;
    bool hasRange;
    bool hasConflict;
    // Each page shows the item of its stored module or falls back to the
    // first item and takes its module: the source shown is the one a sync
    // uses (a browser not offered would be synchronised unseen).
    bool fallbackStoresModule;
};

const PageTable& pageTable(PIMKind kind)
{
    static const std::array<PageTable, 3> tables{{
        {3, "DEVICE_PEOPLE_SETTINGS", "DEVICE_PEOPLE_SYNC_FROM",
         {{{IPimora::AddressBook, nullptr, "OBL:AddressBookUnavaliable"},
           {IPimora::OutlookContacts, "Outlook", "OBL:OutlookUnavaliable"},
           {}}},
         2, false, true, true},
        {4, "DEVICE_CALENDAR_SETTINGS", "DEVICE_CALENDAR_SYNC_FROM_SOURCE",
         {{{IPimora::Calendar, nullptr, "OBL:iCalUnavaliable"},
           {IPimora::OutlookCalendar, "Outlook", "OBL:OutlookUnavaliable"},
           {}}},
         2, true, true, true},
        {6, "DEVICE_BOOKMARKS_SETTINGS", "DEVICE_BOOKMARKS_SYNC_FROM",
         {{{IPimora::SafariBookmarks, "Safari", nullptr},
           {IPimora::ChromeBookmarks, "Chrome", nullptr},
           {IPimora::FirefoxBookmarks, "Firefox", nullptr}}},
         3, false, false, true},
    }};
    return tables[static_cast<size_t>(kind)];
}

constexpr std::array<qint64, 3> kConflictBits{PCPIMSyncSettingViewController::conflictRecent,
                                              PCPIMSyncSettingViewController::conflictComputer,
                                              PCPIMSyncSettingViewController::conflictPhone};
constexpr std::array<qint64, 4> kRangeBits{
    PCPIMSyncSettingViewController::rangeOneWeek, PCPIMSyncSettingViewController::rangeTwoWeeks,
    PCPIMSyncSettingViewController::rangeOneMonth, PCPIMSyncSettingViewController::rangeOneYear};
constexpr std::array<const char*, 3> kConflictTexts{"DEVICE_CONFLICTS_SOLUTION_RECENT", "DEVICE_CONFLICTS_SOLUTION_PC",
                                                    "DEVICE_CONFLICTS_SOLUTION_MOBILE"};
constexpr std::array<const char*, 4> kRangeTexts{
    "DEVICE_CALENDAR_SYNC_FROM_TIME_ONEWEEK", "DEVICE_CALENDAR_SYNC_FROM_TIME_TWOWEEKS",
    "DEVICE_CALENDAR_SYNC_FROM_TIME_ONEMONTH", "DEVICE_CALENDAR_SYNC_FROM_TIME_ONEYEAR"};

QString pimText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

PCComboButton* combo(QWidget* parent, const char* name)
{
    auto* button = new PCComboButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The first of the bits set in option, as an item index; -1 when none is.
template<size_t N>
qint64 firstBitItem(qint64 option, const std::array<qint64, N>& bits)
{
    for (size_t index = 0; index < N; ++index) {
        if (option & bits[index])
            return qint64(index);
    }
    return -1;
}

template<size_t N>
qint64 bitOfItem(qint64 item, const std::array<qint64, N>& bits)
{
    return item >= 0 && item < qint64(N) ? bits[size_t(item)] : 0;
}

PCSyncDevicePtr connectedPhone()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
}

} // namespace

PCPIMSyncSettingViewController::PCPIMSyncSettingViewController(PIMKind kind) : m_kind(kind) {}

PCPIMSyncSettingViewController::~PCPIMSyncSettingViewController() = default;

int PCPIMSyncSettingViewController::storageType() const
{
    return pageTable(m_kind).storageType;
}

std::unique_ptr<QWidget> PCPIMSyncSettingViewController::loadView()
{
    const PageTable& page = pageTable(m_kind);
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(metaObject()->className()));
    auto* layout = new QGridLayout(view.get());
    m_titleField = blackField(pimText(page.title), view.get(), "titleField");
    QString appTitle = pimText(page.appTitle);
    if (m_kind == PIMKind::Bookmarks) {
        // The text names the phone and the browser's folder, in either of
        // its forms.
        appTitle.replace(QLatin1String("%@"), QLatin1String("../Zelto bookmarks"))
            .replace(QLatin1String("[BOOKMARKSPATH]"), QLatin1String("../Zelto bookmarks"));
    }
    m_appTitleText = appTitle;
    m_titleAppField = blackField(appTitle, view.get(), "titleAppField");
    m_syncAppCombo = combo(view.get(), "syncAppCombo");
    m_syncAppCombo->setAction([this](PCComboButton*) { syncApp(); }, this);
    layout->addWidget(m_titleField, 0, 0, 1, 2);
    layout->addWidget(m_titleAppField, 1, 0);
    layout->addWidget(m_syncAppCombo, 1, 1, Qt::AlignLeft);
    int line = 2;
    if (page.hasRange) {
        m_titleStartField = blackField(pimText("DEVICE_CALENDAR_SYNC_FROM_TIME"), view.get(), "titleStartField");
        m_syncStartCombo = combo(view.get(), "syncStartCombo");
        for (const char* range : kRangeTexts)
            m_syncStartCombo->addItemWithObjectValue(pimText(range));
        m_syncStartCombo->setAction([this](PCComboButton*) { syncStart(); }, this);
        layout->addWidget(m_titleStartField, line, 0);
        layout->addWidget(m_syncStartCombo, line++, 1, Qt::AlignLeft);
    }
    if (page.hasConflict) {
        m_titleOptionField = blackField(pimText("DEVICE_CONFLICTS"), view.get(), "titleOptionField");
        m_syncOptionCombo = combo(view.get(), "syncOptionCombo");
        for (const char* rule : kConflictTexts)
            m_syncOptionCombo->addItemWithObjectValue(pimText(rule));
        m_syncOptionCombo->setAction([this](PCComboButton*) { syncOption(); }, this);
        layout->addWidget(m_titleOptionField, line, 0);
        layout->addWidget(m_syncOptionCombo, line++, 1, Qt::AlignLeft);
    }
    if (m_kind == PIMKind::Bookmarks) {
        m_noticeField = blackField(QString(), view.get(), "noticeField");
        m_noticeField->hide();
        layout->addWidget(m_noticeField, line++, 0, 1, 2);
    }
    m_okButn = new PCStdButton(view.get());
    m_okButn->setObjectName(QStringLiteral("okButn"));
    m_okButn->setTitle(pimText("Done"));
    m_okButn->hide();
    connect(m_okButn, &QAbstractButton::clicked, this, [this] { ok(); });
    layout->addWidget(m_okButn, line, 1, Qt::AlignRight);
    layout->setRowStretch(line + 1, 1);
    layout->setColumnStretch(1, 1);
    return view;
}

std::shared_ptr<PCDeviceMediaData> PCPIMSyncSettingViewController::pageRow(const PCSyncDevice& phone) const
{
    const int type = storageType();
    const QList<PCDeviceMediaDataPtr>& rows = phone.deviceMediaDataArray();
    for (qsizetype index = 0; index < std::min<qsizetype>(rows.size(), 6); ++index) {
        if (rows.at(index) && rows.at(index)->storageType() == type)
            return rows.at(index);
    }
    return nullptr;
}

void PCPIMSyncSettingViewController::activate()
{
    view();
    if (m_kind == PIMKind::Calendar)
        m_version = std::make_unique<VersionNumber>();
    PCContentSyncViewController::activate();
    m_isAdjusted = false;
    if (m_kind == PIMKind::Contacts)
        m_version = std::make_unique<VersionNumber>();
    const PCSyncDevicePtr phone = connectedPhone();
    if (m_kind == PIMKind::Bookmarks && m_titleAppField) {
        QString appTitle = m_appTitleText;
        m_titleAppField->setText(appTitle.replace(QLatin1String("[PHONE_NAME]"),
                                                  phone ? phone->deviceName() : QStringLiteral("")));
    }
    const PCDeviceMediaDataPtr row = phone ? pageRow(*phone) : nullptr;
    if (!row) {
        if (m_kind == PIMKind::Bookmarks)
            showNotice();
        return;
    }
    fillSources(*row);
    const qint64 option = row->syncOption().syncExternalOption();
    if (m_syncStartCombo) {
        const qint64 range = firstBitItem(option, kRangeBits);
        if (range >= 0)
            m_syncStartCombo->selectItemAtIndex(range);
    }
    if (m_syncOptionCombo) {
        const qint64 rule = firstBitItem(option, kConflictBits);
        if (rule >= 0)
            m_syncOptionCombo->selectItemAtIndex(rule);
    }
    if (m_kind == PIMKind::Bookmarks)
        showNotice();
}

void PCPIMSyncSettingViewController::fillSources(PCDeviceMediaData& row)
{
    const PageTable& page = pageTable(m_kind);
    m_syncAppCombo->removeAllItems();
    m_sourceModules.clear();
    if (m_kind == PIMKind::Contacts)
        m_syncAppCombo->show();
    const std::shared_ptr<IPimora> pim = PCPIMOperation::sharedPCPIMOperation()->pimInterface();
    for (int index = 0; index < page.sourceCount; ++index) {
        const Source& source = page.sources[size_t(index)];
        if (!pim || !pim->isModuleAvaliable(source.module)) {
            if (source.unavailableLog)
                PCLogControl::outputLog("%s", source.unavailableLog);
            continue;
        }
        QString name = source.name ? QString::fromLatin1(source.name) : QString();
        if (!source.name && m_version)
            name = m_kind == PIMKind::Contacts ? m_version->displayAddressbook() : m_version->displayiCal();
        m_syncAppCombo->addItemWithObjectValue(name);
        m_sourceModules.append(source.module);
    }
    const bool offered = !m_sourceModules.isEmpty();
    m_syncAppCombo->setEnabled(offered);
    if (m_kind == PIMKind::Contacts) {
        m_titleOptionField->setVisible(offered);
        m_syncOptionCombo->setVisible(offered);
    }
    PCDeviceMediaSyncOption option = row.syncOption();
    const qint64 stored = m_sourceModules.indexOf(int(option.syncMode()));
    if (stored >= 0) {
        m_syncAppCombo->selectItemAtIndex(stored);
        return;
    }
    if (!offered)
        return;
    m_syncAppCombo->selectItemAtIndex(0);
    // The row names the source shown, whichever module that is.
    if (page.fallbackStoresModule) {
        option.setSyncMode(m_sourceModules.first());
        row.setSyncOption(option);
    }
}

void PCPIMSyncSettingViewController::backup()
{
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone || !m_isAdjusted || !m_syncAppCombo)
        return;
    const PCDeviceMediaDataPtr row = pageRow(*phone);
    if (!row)
        return;
    PCDeviceMediaSyncOption option = row->syncOption();
    const qint64 source = m_syncAppCombo->indexOfSelectedItem();
    if (source >= 0 && source < m_sourceModules.size() && source < m_syncAppCombo->numberOfItems())
        option.setSyncMode(m_sourceModules.at(source));
    if (m_syncOptionCombo) {
        qint64 bits = 0;
        if (m_syncStartCombo)
            bits |= bitOfItem(m_syncStartCombo->indexOfSelectedItem(), kRangeBits);
        bits |= bitOfItem(m_syncOptionCombo->indexOfSelectedItem(), kConflictBits);
        option.setSyncExternalOption(bits);
    }
    row->setSyncOption(option);
    row->autoRefreshSyncOption();
    if (const PCDeviceSyncDatabasePtr database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()))
        database->backupSyncDevice(*phone);
}

void PCPIMSyncSettingViewController::deactivate()
{
    backup();
    m_isAdjusted = false;
    PCContentSyncViewController::deactivate();
}

void PCPIMSyncSettingViewController::changed(bool noticeLast)
{
    m_isAdjusted = true;
    backup();
    m_isAdjusted = false;
    if (m_kind == PIMKind::Contacts)
        updateSyncButtonState();
    else
        ok();
    if (noticeLast)
        showNotice();
}

void PCPIMSyncSettingViewController::syncApp()
{
    changed(m_kind == PIMKind::Bookmarks);
}

void PCPIMSyncSettingViewController::syncOption()
{
    changed(false);
}

void PCPIMSyncSettingViewController::syncStart()
{
    changed(false);
}

void PCPIMSyncSettingViewController::conflict()
{
    changed(false);
}

void PCPIMSyncSettingViewController::ok()
{
    backup();
    if (m_kind == PIMKind::Contacts)
        m_isAdjusted = false;
    tellSettingFinished();
}

void PCPIMSyncSettingViewController::updateSyncButtonState()
{
    tellSettingFinished();
}

void PCPIMSyncSettingViewController::showNotice()
{
    if (!m_noticeField || !connectedPhone())
        return;
    m_noticeField->hide();
    m_noticeField->clear();
}
