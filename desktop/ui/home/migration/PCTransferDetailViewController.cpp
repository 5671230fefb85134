#include "PCTransferDetailViewController.h"

#include "BARManager.h"
#include "DCDevice.h"
#include "HubrixWindowRegistry.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCCheckBox_LineBreak.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "PCTransferCategory.h"
#include "PCTransferDetailData.h"
#include "QVMessageBox.h"
#include "iPhoneMigrationManager.h"
#include "iPhoneMigrationManagerDelegate.h"
#include "iTunesDataReader.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace {

QString detailText(const char* key, const char* defaultText = "")
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromUtf8(defaultText));
}

QString phoneUUID()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
}

QString overwriteKey()
{
    return phoneUUID() + QStringLiteral("iPhoneMigrationOverwrite");
}

std::shared_ptr<DCDevice> deviceOf(const PCSyncDevicePtr& phone)
{
    return phone ? std::dynamic_pointer_cast<DCDevice>(phone->device()) : nullptr;
}

void paintDetailText(QWidget* field, const QColor& colour)
{
    if (!field)
        return;
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
}

constexpr int overwriteWrapWidth = 576;
// The overwrite control: its box (20 wide at 5 in) and a little room.
constexpr int overwriteBoxWidth = 30;
const QColor detailGreyText(168, 168, 168);

std::mutex starterMutex;
PCTransferDetailViewController::MigrationStarter& starterSlot()
{
    static PCTransferDetailViewController::MigrationStarter starter;
    return starter;
}

} // namespace

// The engine's delegate: it keeps a plain pointer and calls from its worker
// thread, so the receiver is one object that lives as long as the process,
// and every report reaches the detail view of the running migration on the
// main thread, in the order the engine made them.
class PCTransferDetailEngineRelay : public iPhoneMigrationManagerDelegate
{
public:
    static PCTransferDetailEngineRelay& shared()
    {
        // Never destroyed: the engine may still report while the process ends.
        static auto* relay = new PCTransferDetailEngineRelay;
        return *relay;
    }
    // Main thread.
    void attach(PCTransferDetailViewController* view) { m_view = view; }

    bool answers(Method method) const override { return method != Method::iPhoneMigrationFailedASyncDoing; }
    void iPhoneMigrationStart(int kind) override
    {
        forward([kind](PCTransferDetailViewController& view) { view.iPhoneMigrationStart(kind); });
    }
    void iPhoneMigrationProgress(int kind, quint32 progress) override
    {
        forward([kind, progress](PCTransferDetailViewController& view) { view.iPhoneMigrationProgress(kind, progress); });
    }
    void iPhoneMigrationEnd(int kind, bool byCancel) override
    {
        forward([kind, byCancel](PCTransferDetailViewController& view) { view.iPhoneMigrationEnd(kind, byCancel); });
    }
    void iPhoneMigrationError() override
    {
        forward([](PCTransferDetailViewController& view) { view.iPhoneMigrationError(); });
    }

private:
    template<class Report>
    void forward(Report report)
    {
        OBLMainThread::async([this, report] {
            if (PCTransferDetailViewController* view = m_view.data())
                report(*view);
        });
    }

    QPointer<PCTransferDetailViewController> m_view;
};

PCTransferDetailViewController::PCTransferDetailViewController() = default;

PCTransferDetailViewController::~PCTransferDetailViewController() = default;

void PCTransferDetailViewController::setMigrationStarter(MigrationStarter starter)
{
    const std::scoped_lock lock(starterMutex);
    starterSlot() = std::move(starter);
}

std::unique_ptr<QWidget> PCTransferDetailViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("PCTransferDetailView"));
    auto* layout = new QVBoxLayout(view.get());
    m_titleField = new QLabel(detailText("What_Content_Copy"), view.get());
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_descriptionField = new QLabel(detailText("Chose_ontent_copy"), view.get());
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    m_descriptionField->setWordWrap(true);
    paintDetailText(m_titleField, Qt::black);
    paintDetailText(m_descriptionField, Qt::black);
    layout->addWidget(m_titleField);
    layout->addWidget(m_descriptionField);

    // The rows: no selection, white and light grey in turn.
    auto* scroll = new QScrollArea(view.get());
    scroll->setWidgetResizable(true);
    m_watchedCollectionView = new QWidget(scroll);
    m_watchedCollectionView->setObjectName(QStringLiteral("watchedCollectionView"));
    auto* itemsLayout = new QVBoxLayout(m_watchedCollectionView);
    itemsLayout->setContentsMargins(0, 0, 0, 0);
    itemsLayout->setSpacing(0);
    itemsLayout->addStretch();
    scroll->setWidget(m_watchedCollectionView);
    layout->addWidget(scroll, 1);

    auto* overwriteRow = new QHBoxLayout;
    m_overwriteChck = new PCCheckBox_LineBreak(view.get());
    m_overwriteChck->setObjectName(QStringLiteral("overwriteChck"));
    m_overwriteChck->setFont(QStringLiteral("Lucida Grande"), 16);
    m_overwriteChck->setTitle(QString());
    // Its title is the label beside it: the control is as wide as its box
    // (which a layout would otherwise squeeze to nothing) and says what it
    // sets to a screen reader.
    m_overwriteChck->setFixedWidth(overwriteBoxWidth);
    m_overwriteChck->ckb()->setAccessibleName(detailText("Overwrite_data"));
    // The box's own action changes nothing: its state is read at Start.
    m_overwriteChck->setAction(this, [] {});
    m_overwriteTitle = new QLabel(detailText("Overwrite_data"), view.get());
    m_overwriteTitle->setObjectName(QStringLiteral("overwriteTitle"));
    m_overwriteTitle->setWordWrap(true);
    paintDetailText(m_overwriteTitle, Qt::black);
    QFont systemFont;
    systemFont.setPointSize(16);
    // A title that wraps onto two lines sits a little higher.
    if (QFontMetrics(systemFont).horizontalAdvance(m_overwriteTitle->text()) > overwriteWrapWidth)
        m_overwriteTitle->setContentsMargins(0, 0, 0, 4);
    overwriteRow->addWidget(m_overwriteChck);
    overwriteRow->addWidget(m_overwriteTitle, 1);
    layout->addLayout(overwriteRow);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const char* key, void (PCTransferDetailViewController::*action)()) {
        auto* push = new QPushButton(detailText(key), view.get());
        push->setObjectName(QString::fromLatin1(name));
        connect(push, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return push;
    };
    m_backButton = button("backButton", "Back", &PCTransferDetailViewController::cancel);
    m_okButton = button("okButton", "Start", &PCTransferDetailViewController::ok);
    m_stopButton = button("stopButton", "Cancel", &PCTransferDetailViewController::stop);
    m_closeButn = button("closeButn", "Finish", &PCTransferDetailViewController::close);
    m_stopButton->hide();
    m_closeButn->hide();
    buttons->addWidget(m_backButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_stopButton);
    buttons->addWidget(m_closeButn);
    layout->addLayout(buttons);
    return view;
}

void PCTransferDetailViewController::clearRows()
{
    for (const QPointer<PCTransferDetailItem>& item : std::as_const(m_items))
        delete item.data();
    m_items.clear();
    m_rows.clear();
}

void PCTransferDetailViewController::updateTransferDetailInfo()
{
    view();
    clearRows();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const std::shared_ptr<DCDevice> device = deviceOf(phone);
    const auto engine = iPhoneMigrationManager::sharediPhoneMigrationManager();
    engine->setDevice(device);
    const bool applicationsOffered = engine->isCheckShowAppliaction();
    m_rowHeight = applicationsOffered ? 40 : 46;

    iTunesDataReader& reader = iTunesDataReader::sharediTunesDataReader();
    const double androidVersion =
        device ? device->dicBaseInfo().value(QStringLiteral("AndroidVersion")).toDouble() : 0;
    const bool bookmarksSupported = BARManager::sharedBARManager()->isSupportBookmark();
    const QList<PCDeviceMediaDataPtr> entries = phone ? phone->iPhoneMigrationDataArray() : QList<PCDeviceMediaDataPtr>();
    for (qsizetype i = 0; i < std::min<qsizetype>(entries.size(), 8); ++i) {
        const PCDeviceMediaDataPtr& entry = entries.at(i);
        if (!entry)
            continue;
        const int type = entry->storageType();
        if (type == PCTransferCategory::Messages && androidVersion >= 6)
            continue;
        if (type == PCTransferCategory::Bookmarks && !bookmarksSupported)
            continue;
        if (type == PCTransferCategory::Applications && !applicationsOffered)
            continue;
        auto row = std::make_shared<PCTransferDetailData>(entry);
        row->setHiddenProgress(true);
        row->setProgress(QString());
        row->setHasStorage(!phone->deviceStorage().isEmpty());
        switch (type) {
        case PCTransferCategory::Contacts:
            row->setSyncTotalCount(reader.getContactCount());
            // The call log moves with the contacts: the row says so.
            row->setCallsCount(reader.getCalllogsCount());
            break;
        case PCTransferCategory::Calendar: row->setSyncTotalCount(reader.getCalendarCount()); break;
        case PCTransferCategory::Messages: row->setSyncTotalCount(reader.getMessageCount()); break;
        case PCTransferCategory::Playlists: row->setSyncTotalCount(reader.getPlaylistCount()); break;
        case PCTransferCategory::CameraRoll:
            row->setPhotosCount(reader.getPhotoCount());
            row->setVideosCount(reader.getVideoCount());
            break;
        case PCTransferCategory::Wallpaper: row->setSyncTotalCount(reader.getWallpaperCount()); break;
        case PCTransferCategory::Bookmarks: row->setSyncTotalCount(reader.getBookMarkCount()); break;
        case PCTransferCategory::Applications: row->setSyncTotalCount(reader.getApplistCount()); break;
        default: break;
        }
        m_rows.append(row);
    }

    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        auto* item = new PCTransferDetailItem(m_watchedCollectionView);
        item->setObjectName(QStringLiteral("transferDetailItem%1").arg(m_rows.at(i)->storageType()));
        item->setFixedHeight(m_rowHeight);
        item->setAutoFillBackground(true);
        QPalette palette = item->palette();
        palette.setColor(QPalette::Window, i % 2 == 0 ? QColor(Qt::white) : QColor(240, 240, 240));
        item->setPalette(palette);
        item->setTransferDetailItemDelegate(this);
        item->setRepresentedObject(m_rows.at(i));
        auto* itemsLayout = static_cast<QVBoxLayout*>(m_watchedCollectionView->layout());
        itemsLayout->insertWidget(itemsLayout->count() - 1, item);
        m_items.append(item);
    }

    m_okButton->setEnabled(isChangeState());
    m_overwriteChck->setState(OBLUserDefaults::contains(overwriteKey())
                                      && OBLUserDefaults::objectForKey(overwriteKey()).toBool()
                                  ? 1
                                  : 0);
}

bool PCTransferDetailViewController::isChangeState() const
{
    const QString uuid = phoneUUID();
    const auto hasContent = [](const PCTransferDetailData& row) {
        switch (row.storageType()) {
        case PCTransferCategory::CameraRoll: return row.photosCount() > 0 || row.videosCount() > 0;
        case PCTransferCategory::Applications: return true;
        default: return row.syncTotalCount() > 0;
        }
    };
    for (const auto& row : m_rows) {
        const PCTransferCategory* category = PCTransferCategory::ofType(row->storageType());
        if (category && hasContent(*row)
            && OBLUserDefaults::objectForKey(uuid + QString::fromLatin1(category->defaultsSuffix)).toBool())
            return true;
    }
    // Choices saved before, none of them on anything there is to move.
    if (OBLUserDefaults::contains(uuid + QStringLiteral("Transfer_Contacts")))
        return false;
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const auto& row) { return hasContent(*row); });
}

void PCTransferDetailViewController::updateOkButn()
{
    if (!m_okButton)
        return;
    m_okButton->setEnabled(std::any_of(m_items.cbegin(), m_items.cend(), [](const QPointer<PCTransferDetailItem>& item) {
        return item && item->isChecked() && item->isSelectable();
    }));
}

void PCTransferDetailViewController::transferDetailItemSelected(PCTransferDetailItem&)
{
    updateOkButn();
}

void PCTransferDetailViewController::writeUserDefaults()
{
    const QString uuid = phoneUUID();
    for (const PCTransferDetailItem* item : items()) {
        const auto row = item->representedObject();
        const PCTransferCategory* category = row ? PCTransferCategory::ofType(row->storageType()) : nullptr;
        if (category)
            OBLUserDefaults::setObject(uuid + QString::fromLatin1(category->defaultsSuffix), item->isChecked());
    }
    if (m_overwriteChck)
        OBLUserDefaults::setObject(overwriteKey(), m_overwriteChck->checked());
    OBLUserDefaults::synchronize();
}

void PCTransferDetailViewController::setOverwriteEnabled(bool enabled)
{
    m_overwriteChck->setEnabled(enabled);
    paintDetailText(m_overwriteTitle, enabled ? QColor(Qt::black) : detailGreyText);
}

void PCTransferDetailViewController::ok()
{
    if (!m_okButton || !m_okButton->isEnabled())
        return;
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRunExceptImport()) {
        QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(
            detailText("Unable_iPhone_data_transfer"), QVMessageBox::StyleOK, false,
            busy->loadingMessageBodyFromTaskExceptImport(), QStringLiteral("Unable_iPhone_data_transfer"), false,
            true);
        return;
    }
    m_isTaskImportRun = busy->pauseImportOp();
    const QPointer<PCTransferDetailViewController> self(this);
    if (m_detailDelegate)
        m_detailDelegate->okDetail(*this);
    // The container may have found the backup gone and moved on to another
    // view, or closed the window: then nothing is started over it.
    iTunesDataReader& reader = iTunesDataReader::sharediTunesDataReader();
    if (!self || !isViewLoaded() || !view()->parentWidget() || reader.listIPhoneBackupFolders().isEmpty()
        || !reader.isTargetExisted()) {
        if (self && m_isTaskImportRun) {
            busy->addImportOp();
            m_isTaskImportRun = false;
        }
        return;
    }
    writeUserDefaults();
    m_backButton->setEnabled(false);
    m_okButton->hide();
    m_stopButton->show();
    m_closeButn->hide();
    setOverwriteEnabled(false);
    if (m_detailDelegate)
        m_detailDelegate->stopImpot_startTransfer(*this);
    transfer(PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice(), m_overwriteChck->checked());
}

void PCTransferDetailViewController::transfer(const PCSyncDevicePtr& phone, bool overWrite)
{
    const auto engine = iPhoneMigrationManager::sharediPhoneMigrationManager();
    engine->setDevice(deviceOf(phone));
    engine->setStorageType(phone ? phone->deviceStorage() : QString());
    engine->setITunesDataReader(&iTunesDataReader::sharediTunesDataReader());
    engine->setNeedContact(false);
    engine->setNeedCalendar(false);
    engine->setNeedMessage(false);
    engine->setNeediTunesPlaylist(false);
    engine->setNeedCameraRoll(false);
    engine->setNeedWallpaper(false);
    engine->setNeedBookmark(false);
    engine->setNeedApplist(false);
    for (const PCTransferDetailItem* item : items()) {
        const auto row = item->representedObject();
        if (!row)
            continue;
        const bool need = row->contentCount() > 0 && item->isChecked();
        switch (row->storageType()) {
        case PCTransferCategory::Contacts: engine->setNeedContact(need); break;
        case PCTransferCategory::Calendar: engine->setNeedCalendar(need); break;
        case PCTransferCategory::Messages: engine->setNeedMessage(need); break;
        case PCTransferCategory::Playlists: engine->setNeediTunesPlaylist(need); break;
        case PCTransferCategory::CameraRoll: engine->setNeedCameraRoll(need); break;
        case PCTransferCategory::Wallpaper: engine->setNeedWallpaper(need); break;
        case PCTransferCategory::Bookmarks: engine->setNeedBookmark(need); break;
        case PCTransferCategory::Applications: engine->setNeedApplist(need); break;
        default: break;
        }
    }
    PCTransferDetailEngineRelay& relay = PCTransferDetailEngineRelay::shared();
    relay.attach(this);
    engine->setDelegate(&relay);
    OBLUserDefaults::setObject(QString::fromLatin1(kConflictMessageBody), detailText("Transfer"));
    OBLUserDefaults::synchronize();
    MigrationStarter starter;
    {
        const std::scoped_lock lock(starterMutex);
        starter = starterSlot();
    }
    if (starter)
        starter(overWrite);
    else
        engine->restore(overWrite);
}

int PCTransferDetailViewController::rowOfKind(int kind) const
{
    const int type = PCTransferCategory::typeOfKind(kind);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i)->storageType() == type)
            return int(i);
    }
    return -1;
}

bool PCTransferDetailViewController::itemChecked(int row) const
{
    return row >= 0 && row < m_items.size() && m_items.at(row) && m_items.at(row)->isChecked();
}

bool PCTransferDetailViewController::takesPart(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row)->contentCount() > 0 && itemChecked(row);
}

QList<PCTransferDetailItem*> PCTransferDetailViewController::items() const
{
    QList<PCTransferDetailItem*> shown;
    for (const QPointer<PCTransferDetailItem>& item : m_items) {
        if (item)
            shown.append(item.data());
    }
    return shown;
}

void PCTransferDetailViewController::iPhoneMigrationStart(int kind)
{
    if (kind == iPhoneMigrationManager::KindAll) {
        OBLNotificationCenter::defaultCenter()->post(
            QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED));
        m_transferCount = 0;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const PCTransferDetailItem* item = i < m_items.size() ? m_items.at(i).data() : nullptr;
            if (item && item->isChecked() && item->isSelectable()) {
                m_rows.at(i)->setProgress(detailText("Waiting_Status", "Waiting"));
                ++m_transferCount;
            } else {
                m_rows.at(i)->setProgress(QString());
            }
        }
        for (const auto& row : std::as_const(m_rows))
            row->setHiddenProgress(false);
        return;
    }
    const int row = rowOfKind(kind);
    if (takesPart(row) && kind != iPhoneMigrationManager::KindContact && kind != iPhoneMigrationManager::KindCalllog)
        m_rows.at(row)->setProgress(QStringLiteral("1%"));
}

void PCTransferDetailViewController::iPhoneMigrationProgress(int kind, quint32 progress)
{
    const int row = rowOfKind(kind);
    if (!takesPart(row))
        return;
    const quint32 percent = std::clamp<quint32>(progress, 1, 100);
    m_rows.at(row)->setProgress(QStringLiteral("%1%").arg(percent));
}

void PCTransferDetailViewController::iPhoneMigrationEnd(int kind, bool byCancel)
{
    if (kind == iPhoneMigrationManager::KindContactGroup || kind == iPhoneMigrationManager::KindContact)
        return;
    if (kind == iPhoneMigrationManager::KindAll) {
        reloadWhenTransferFinished(byCancel);
        if (m_detailDelegate)
            m_detailDelegate->startImpot_finishedTransfer(*this);
        if (m_isTaskImportRun) {
            MessageBody::sharedMessageBody()->addImportOp();
            m_isTaskImportRun = false;
        }
        return;
    }
    const int row = rowOfKind(kind);
    if (!takesPart(row))
        return;
    m_rows.at(row)->setProgress(
        byCancel ? QStringLiteral("")
                 : endText(kind, [](int of) { return iPhoneMigrationManager::sharediPhoneMigrationManager()->outcomeOf(of); }));
    const int before = m_transferCount--;
    if (before > 2)
        return;
    // At most one chosen category is still running: too late to cancel.
    const QString question =
        QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(QStringLiteral("Cancel_iTunes_migration"));
    if (!question.isEmpty()) {
        if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
            registry->closeWindowControllerWithUUID(question);
    }
    if (m_stopButton)
        m_stopButton->setEnabled(false);
}

QString PCTransferDetailViewController::endText(
    int kind, const std::function<std::optional<iPhoneMigrationOutcome>(int)>& outcomeOf)
{
    std::optional<iPhoneMigrationOutcome> outcome = outcomeOf(kind);
    if (kind == iPhoneMigrationManager::KindCalllog) {
        if (const auto contacts = outcomeOf(iPhoneMigrationManager::KindContact)) {
            iPhoneMigrationOutcome both = *contacts;
            if (outcome)
                both += *outcome;
            outcome = both;
        }
    }
    // A task that tells nothing of what it did.
    if (!outcome)
        return detailText("Done");
    const auto reasonOf = [&] {
        const QString key = outcome->failed > 0 && !outcome->failReason.isEmpty() ? outcome->failReason : outcome->skipReason;
        if (key.isEmpty())
            return QString();
        const QString plural = detailText(key.toLatin1().constData());
        // One item (a wallpaper, say) has a reason of its own wording.
        const qint64 concerned = outcome->failed > 0 && !outcome->failReason.isEmpty() ? outcome->failed : outcome->skipped;
        return concerned == 1 ? OBLLocalization::localizedString(key + QStringLiteral("_One"), {}, plural) : plural;
    };
    if (outcome->found <= 0)
        return detailText("Migration_Nothing_To_Copy");
    if (outcome->moved >= outcome->found)
        return detailText("Done");
    QString text;
    if (outcome->moved <= 0) {
        text = detailText(kind == iPhoneMigrationManager::KindWallpaper ? "Migration_Wallpaper_Not_Set"
                                                                        : "Migration_Not_Copied");
    } else {
        text = detailText("Migration_Some_Copied")
                   .replace(QLatin1String("[COPIED]"), QString::number(outcome->moved))
                   .replace(QLatin1String("[FOUND]"), QString::number(outcome->found));
    }
    const QString reason = reasonOf();
    return reason.isEmpty() ? text : detailText("Migration_Result_Reason").replace(QLatin1String("[RESULT]"), text).replace(QLatin1String("[REASON]"), reason);
}

void PCTransferDetailViewController::iPhoneMigrationError()
{
    QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(
        detailText("Unable_iPhone_data_transfer"), QVMessageBox::StyleOK, false, detailText("DEVICE_NO_SPACE"),
        QStringLiteral("Unable_iPhone_data_transfer"), false, true);
    reloadWhenTransferFinished(true);
    // The engine ends nothing it never started: the imports paused for the
    // migration come back here.
    if (m_detailDelegate)
        m_detailDelegate->startImpot_finishedTransfer(*this);
    if (m_isTaskImportRun) {
        MessageBody::sharedMessageBody()->addImportOp();
        m_isTaskImportRun = false;
    }
}

void PCTransferDetailViewController::stop()
{
    if (!PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        return;
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(
        detailText("Cancel_iTunes_migration"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel, false,
        detailText("Sure_to_cancel_iTunes_migration"), QStringLiteral("Cancel_iTunes_migration"), false, true);
    if (answer != 1)
        return;
    iPhoneMigrationManager::sharediPhoneMigrationManager()->cancel();
    if (m_stopButton)
        m_stopButton->setEnabled(false);
}

void PCTransferDetailViewController::reloadWhenTransferFinished(bool cancelled)
{
    if (cancelled) {
        for (const auto& row : std::as_const(m_rows)) {
            row->setProgress(QString());
            row->setHiddenProgress(true);
        }
    }
    if (m_okButton) {
        showEndState(cancelled);
    }
    if (m_detailDelegate)
        m_detailDelegate->startBgGracenote();
}

void PCTransferDetailViewController::showEndState(bool cancelled)
{
    m_stopButton->hide();
    m_stopButton->setEnabled(true);
    if (cancelled) {
        m_backButton->setEnabled(true);
        m_backButton->show();
        m_closeButn->hide();
        m_okButton->show();
        setOverwriteEnabled(true);
    } else {
        m_backButton->hide();
        m_okButton->hide();
        m_closeButn->show();
    }
}

void PCTransferDetailViewController::cancel()
{
    if (m_detailDelegate)
        m_detailDelegate->cancelDetail(*this);
    writeUserDefaults();
}

void PCTransferDetailViewController::close()
{
    if (m_detailDelegate)
        m_detailDelegate->closeDetail(*this);
}
