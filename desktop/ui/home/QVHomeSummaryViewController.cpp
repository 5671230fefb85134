#include "QVHomeSummaryViewController.h"

#include "OBLSizeText.h"

#include "Basilo.h"
#include "FOTADeviceMgr.h"
#include "HubrixAppServices.h"
#include "FOTAManager.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "MTPDevice.h"
#include "OBLBundle.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceStorageInfo.h"
#include "PCFOTAError.h"
#include "PCGenerallyButton.h"
#include "PCLinkButton.h"
#include "PCLogControl.h"
#include "PCProgressIndicator.h"
#include "PCSyncDevice.h"
#include "QVDateFormateHelper.h"
#include "QVHomeSummaryLanguageTables.h"
#include "QVMessageBox.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QUrl>

#include <cmath>

namespace {

const QString kOpenOBLKey = QString::fromLatin1(kOpenOBL);
const QString kDisplayUpgradeRepair = QStringLiteral("kDisplayUpgradeRepair");
const QString kNoSyncHistory = QStringLiteral("NO_SYNC_HISTROY");
const QString kProductName = QStringLiteral("Orbilo");
constexpr int kUpgradeAvailable = 20;
// The phone's connection state once mounted with its storage.
constexpr int kMountedWithStorage = 2;
// A phone's deviceState from mounted on.
constexpr int kMountedState = 3;
constexpr int kMtpDeviceType = 0;

// The page's fixed content, in y-up points.
constexpr int kContentWidth = 800;
constexpr int kContentHeight = 520;
const QRectF kOpenViewInNoPhone(30, 304, 440, 22);
const QPointF kOpenViewInStorage(20, 40);
const QPointF kOpenViewInPage(30, 150);

QString text(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QLatin1String(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QString formatted(QString format, const QString& value)
{
    const qsizetype at = format.indexOf(QLatin1String("%@"));
    if (at >= 0)
        format.replace(at, 2, value);
    return format;
}

QString loadingText()
{
    return QStringLiteral("%1 (%2)").arg(text("Phone_Connected"), text("Loading_Data"));
}

QFont sized(qreal size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

QLabel* label(QWidget* parent, const char* name, const QString& title, const QRectF& frame, qreal size = 13)
{
    auto* field = new QLabel(title, parent);
    field->setObjectName(QLatin1String(name));
    field->setFont(sized(size));
    field->setStyleSheet(QStringLiteral("color: black;"));
    OBLViewFrame::setFrame(field, frame);
    return field;
}

QWidget* panel(QWidget* parent, const char* name, const QRectF& frame)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    OBLViewFrame::setFrame(view, frame);
    return view;
}

QScrollArea* whiteScrollView(QWidget* page, const char* name, QWidget** content)
{
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QLatin1String(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    *content = new QWidget;
    (*content)->setObjectName(QLatin1String(name) + QStringLiteral("Content"));
    (*content)->setAutoFillBackground(true);
    QPalette white = (*content)->palette();
    white.setColor(QPalette::Window, Qt::white);
    (*content)->setPalette(white);
    (*content)->resize(kContentWidth, kContentHeight);
    scroll->setWidget(*content);
    return scroll;
}

PCSyncDevicePtr connectedPhone()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
}

bool phoneIsAvailable(const PCSyncDevicePtr& phone)
{
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    return device && device->available();
}

// Whether a phone at or past the mounted state is connected.
bool phoneIsMounted()
{
    const PCSyncDevicePtr phone = connectedPhone();
    return phone && phone->deviceState() >= kMountedState;
}

int osModeType()
{
    return FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType();
}

bool isCarrier(const QVariantMap& homeInfo)
{
    return homeInfo.value(QStringLiteral("WQPhone")).toString() == QLatin1String("TRUE");
}

// The carrier registry's home information of the phone last detected.
QVariantMap registryHomeInfo()
{
    return FOTADeviceMgr::sharedFOTADeviceMgr()->getHomeInfo();
}

bool isShown(const std::shared_ptr<QVFOTAWindowViewController>& window)
{
    return window && window->isShow();
}

// Asked on the main thread; a worker waits for the answer. Nothing runs
// once quitting began, and the answer stays the fallback.
template<class Work>
void onMainThreadWaiting(Work work)
{
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::sync(work);
}

void placeAt(QWidget* view, QWidget* parent, const QPointF& origin)
{
    view->setParent(parent);
    OBLViewFrame::setFrame(view, QRectF(origin, OBLViewFrame::bounds(view).size()));
}

} // namespace

QVHomeSummaryViewController::QVHomeSummaryViewController(QObject* parent) : OBLViewController(parent)
{
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    summary->setDelegate(this);
    if (const auto upgrade = summary->upgradeVC())
        upgrade->setUpgradeDelegate(this);
    if (const auto repair = summary->repairVC())
        repair->setRepairDelegate(this);
    const auto center = OBLNotificationCenter::defaultCenter();
    constexpr auto onMain = OBLNotificationCenter::Delivery::MainThread;
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REFRESHED_LASTSYNCDATE),
        [this](const OBLNotification& notification) { refreshedLastSyncDate(notification); }, onMain));
    m_observers.append(center->addObserver(QString::fromLatin1(PC_NOTIFICATION_REFRESHVIEW_IN_FLASH),
                                           [this](const OBLNotification&) { refreshView(); }, onMain));
    m_observers.append(center->addObserver(QString::fromLatin1(PC_NOTIFICATION_REFRESH_HOMEVIEW_FLASHFAILED),
                                           [this](const OBLNotification&) { deviceUnPluggedWhenFlash(); }, onMain));
}

QVHomeSummaryViewController::~QVHomeSummaryViewController()
{
    // A newer page may have taken the summary state already; it keeps it.
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    if (summary->delegate() == this)
        summary->resetDelegate();
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        center->removeObserver(id);
    center->post(QStringLiteral("Clear_FOTAOperation_Delegate"));
    const auto manager = FOTAManager::sharedFOTAManager();
    if (manager->delegate() == this)
        manager->setDelegate(nullptr);
}

std::unique_ptr<QWidget> QVHomeSummaryViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVHomeSummaryViewController"));
    view->resize(kContentWidth, kContentHeight);
    view->setAutoFillBackground(true);
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);

    QWidget* hasPhone = nullptr;
    m_scHasPhoneView = whiteScrollView(view.get(), "scHasPhoneView", &hasPhone);
    QWidget* noPhone = nullptr;
    m_scNoPhoneView = whiteScrollView(view.get(), "scNoPhoneView", &noPhone);
    // Until the page knows which to show: a phone mounted before its home
    // information arrived must not read "no phone" meanwhile.
    m_scHasPhoneView->hide();
    m_scNoPhoneView->hide();

    // The phone's name, state and figures, from the top down.
    // Tall enough for the 24-point name's whole line.
    m_phoneDeviceName = label(hasPhone, "phoneDeviceName", QString(), QRectF(30, 468, 740, 40), 24);
    m_phoneDeviceState = label(hasPhone, "phoneDeviceState", QString(), QRectF(30, 444, 740, 22));
    m_phoneDeviceState->setStyleSheet(QStringLiteral("color: #5a6066;"));

    m_phoneViewInfo = panel(hasPhone, "phoneViewInfo", QRectF(30, 330, 740, 108));
    const auto row = [this](const char* titleName, const char* key, const char* defaultTitle, const char* valueName,
                            qreal y, QLabel** title, QLabel** value) {
        *title = label(m_phoneViewInfo, titleName, text(key, defaultTitle), QRectF(0, y, 200, 22));
        *value = label(m_phoneViewInfo, valueName, QString(), QRectF(200, y, 540, 22));
    };
    row("phoneAndroidVersionTitle", "Android_version", "Android version:", "phoneAndroidVersion", 84,
        &m_phoneAndroidVersionTitle, &m_phoneAndroidVersion);
    row("phoneVeldraVersionTitle", "Zelto_veldra_version", "Zelto veldra version:", "phoneVeldraVersion", 58,
        &m_phoneVeldraVersionTitle, &m_phoneVeldraVersion);
    row("phoneSoftwareNumberTitle", "Software_number", "Software number:", "phoneSoftwareNumber", 32,
        &m_phoneSoftwareNumberTitle, &m_phoneSoftwareNumber);
    row("phoneLastSyncTitle", "Last_sync", "Last sync:", "phoneLastSync", 6, &m_phoneLastSyncTitle, &m_phoneLastSync);

    m_phoneViewStorage = panel(hasPhone, "phoneViewStorage", QRectF(30, 200, 740, 124));
    m_phoneStorageTitle = label(m_phoneViewStorage, "phoneStorageTitle", text("DEVICE_STORAGE"), QRectF(0, 100, 420, 22));
    m_progressIndicator = new PCProgressIndicator(m_phoneViewStorage);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setBackgroundImage(PCProgressIndicator::imageNamed(QStringLiteral("storage_progress_bgbar")));
    m_progressIndicator->setProgressImage(PCProgressIndicator::imageNamed(QStringLiteral("storage_progress_bg")));
    OBLViewFrame::setFrame(m_progressIndicator, QRectF(0, 86, 420, 10));
    m_phoneUseStorage = label(m_phoneViewStorage, "phoneUseStorage", QStringLiteral("0MB"), QRectF(0, 62, 210, 20), 12);
    m_phoneTotalStorage =
        label(m_phoneViewStorage, "phoneTotalStorage", QStringLiteral("0MB"), QRectF(210, 62, 210, 20), 12);
    m_phoneTotalStorage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progressIndicator->setDoubleValue(0.0);
    m_phoneViewStorage->show();

    // The carrier assistant panel; its description and buttons move down as
    // the description wraps (viewResize).
    m_wequoraWirelessView = panel(hasPhone, "wequoraWirelessView", QRectF(30, 40, 740, 150));
    m_phoneWQTitle = label(m_wequoraWirelessView, "phoneWQTitle", QStringLiteral("Wequora Wireless Assistant"),
                           QRectF(0, 116, 740, 24), 16);
    m_phoneWQDes = label(m_wequoraWirelessView, "phoneWQDes",
                         text("Upgrade_repair_device",
                              "To upgrade or repair the software of your phone, click a button below and "
                              "connect your phone."),
                         QRectF(0, 54, 740, 42));
    m_phoneWQDes->setWordWrap(true);
    m_phoneWQDes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_updateButn = new PCGenerallyButton(m_wequoraWirelessView);
    m_updateButn->setObjectName(QStringLiteral("updateButn"));
    m_updateButn->setTitle(text("Upgrade"));
    OBLViewFrame::setFrame(m_updateButn, QRectF(0, 14, 110, 28));
    m_repairButn = new PCGenerallyButton(m_wequoraWirelessView);
    m_repairButn->setObjectName(QStringLiteral("repairButn"));
    m_repairButn->setTitle(text("Repair"));
    OBLViewFrame::setFrame(m_repairButn, QRectF(130, 14, 110, 28));
    m_updateButn->setEnabled(false);
    m_repairButn->setEnabled(false);
    connect(m_updateButn, &QAbstractButton::clicked, this, [this] { updateAction(); });
    connect(m_repairButn, &QAbstractButton::clicked, this, [this] { repairAction(); });

    m_displayUpgradeRepairCkb = new PCCheckBox_LineBreak(hasPhone);
    m_displayUpgradeRepairCkb->setObjectName(QStringLiteral("displayUpgradeRepairCkb"));
    OBLViewFrame::setFrame(m_displayUpgradeRepairCkb, QRectF(30, 12, 500, 22));

    // No phone: title, description, the notes panel under it, the help link.
    m_noPhoneTitle = label(noPhone, "noPhoneTitle", text("No_phone_connected"), QRectF(30, 470, 740, 36), 24);
    m_noPhoneDes = label(noPhone, "noPhoneDes", text("Connect_your_Zelto"), QRectF(30, 430, 740, 40), 14);
    m_noPhoneDes->setWordWrap(true);
    m_noPhoneDes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_nophoneView = panel(noPhone, "nophoneView", QRectF(30, 340, 740, 110));
    const char* const notes[] = {"Connect_your_Zelto_manage", "Connect_your_Zelto_sync", "Connect_your_Zelto_backup"};
    for (int index = 0; index < 3; ++index)
        m_noPhoneNotes[index] =
            label(m_nophoneView, "noPhoneNote", QStringLiteral("●   %1").arg(text(notes[index])),
                  QRectF(0, 86 - 22 * index, 740, 20));
    m_learnMoreBtn = new PCLinkButton(m_nophoneView);
    m_learnMoreBtn->setObjectName(QStringLiteral("learnMoreBtn"));
    OBLViewFrame::setFrame(m_learnMoreBtn, QRectF(0, 22, 200, 18));
    m_learnMoreBtn->setTitle(text("Connect_your_Zelto_more"), sized(13), QColor());
    connect(m_learnMoreBtn, &QAbstractButton::clicked, this, [this] { learnMoreAction(); });
    m_noPhoneSetDes = label(m_nophoneView, "noPhoneSetDes", text("Settings"), QRectF(0, 0, 740, 20), 14);

    m_openView = panel(noPhone, "openView", kOpenViewInNoPhone);
    m_noPhoneCkbOpen = new PCCheckBox_LineBreak(m_openView);
    m_noPhoneCkbOpen->setObjectName(QStringLiteral("noPhoneCkbOpen"));
    OBLViewFrame::setFrame(m_noPhoneCkbOpen, QRectF(QPointF(0, 0), kOpenViewInNoPhone.size()));

    view->installEventFilter(this);
    return view;
}

void QVHomeSummaryViewController::viewDidLoad()
{
    m_phoneDeviceName->setText(QString());
    m_phoneDeviceState->setText(QString());

    m_noPhoneCkbOpen->setTitle(formatted(text("Open_OBL", "Open %@ whenever a phone connects"), kProductName));
    m_noPhoneCkbOpen->setFont(QString(), 14);
    if (OBLUserDefaults::contains(kOpenOBLKey)) {
        m_noPhoneCkbOpen->setState(OBLUserDefaults::objectForKey(kOpenOBLKey).toBool() ? 1 : 0);
    } else {
        m_noPhoneCkbOpen->setState(1);
        OBLUserDefaults::setObject(kOpenOBLKey, true);
        OBLUserDefaults::synchronize();
        OBLDistributedNotificationCenter::defaultCenter()->postNotificationName(
            QString::fromLatin1(relaunchOBLWhenDeviceContented), QStringLiteral("1"));
    }
    m_noPhoneCkbOpen->setAction(this, [this] { ckbOpen_Click(); });

    m_displayUpgradeRepairCkb->setTitle(text("DisplayUpgradeRepair", "Auto check for software updates"));
    m_displayUpgradeRepairCkb->setFont(QString(), 14);
    if (OBLUserDefaults::contains(kDisplayUpgradeRepair)) {
        m_autoCheckUpgradeRepairFlag = OBLUserDefaults::objectForKey(kDisplayUpgradeRepair).toBool();
    } else {
        m_autoCheckUpgradeRepairFlag = true;
        OBLUserDefaults::setObject(kDisplayUpgradeRepair, true);
        OBLUserDefaults::synchronize();
    }
    m_displayUpgradeRepairCkb->setState(m_autoCheckUpgradeRepairFlag ? 1 : 0);
    m_displayUpgradeRepairCkb->setAction(this, [this] { ckbDiaplayUpgradeRepair_Click(); });

    showWequoraWirelessView(false, false, m_autoCheckUpgradeRepairFlag);
    const auto registry = FOTADeviceMgr::sharedFOTADeviceMgr();
    if (!registry->getCurrentSerialNumber().isEmpty()) {
        registry->setWorkMode(FOTADeviceMgr::WorkModeUpdate);
        checkVerson(true);
    }

    const PCSyncDevicePtr phone = connectedPhone();
    if (!phoneIsAvailable(phone)) {
        m_phoneViewInfo->hide();
        m_phoneViewStorage->hide();
        const QString name = QVSummaryInfo::sharedQVSummaryInfo()->deviceName();
        if (name.isEmpty()) {
            showNoPhone();
            viewResize();
            return;
        }
        m_phoneDeviceName->setText(name);
        showHasPhone();
        switch (osModeType()) {
        case FOTADeviceMgr::OsModeNone:
            viewResize();
            return;
        case FOTADeviceMgr::OsModeNormal:
            m_phoneDeviceState->setText(loadingText());
            viewResize();
            return;
        default:
            break;
        }
    }
    setInfomation(registryHomeInfo());
    viewResize();
}

bool QVHomeSummaryViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view()) {
        const QRect whole(QPoint(0, 0), view()->size());
        m_scHasPhoneView->setGeometry(whole);
        m_scNoPhoneView->setGeometry(whole);
        if (m_openView->parentWidget() == view())
            placeAt(m_openView, view(), kOpenViewInPage);
        viewResize();
    }
    return OBLViewController::eventFilter(watched, event);
}

// ---- the two views ----------------------------------------------------------------

void QVHomeSummaryViewController::showNoPhone()
{
    if (!isViewLoaded())
        return;
    m_openView->setParent(nullptr);
    m_phoneViewInfo->hide();
    m_phoneViewStorage->hide();
    m_scHasPhoneView->hide();
    m_scNoPhoneView->setParent(view());
    placeAt(m_openView, m_scNoPhoneView->widget(), kOpenViewInNoPhone.topLeft());
    m_scNoPhoneView->show();
    m_openView->show();
    m_displayUpgradeRepairCkb->hide();
}

void QVHomeSummaryViewController::showHasPhone()
{
    if (!isViewLoaded())
        return;
    m_openView->setParent(nullptr);
    m_scNoPhoneView->hide();
    m_phoneViewInfo->hide();
    m_phoneViewStorage->hide();
    if (osModeType() == FOTADeviceMgr::OsModeNormal) {
        m_phoneDeviceState->show();
        placeAt(m_openView, m_phoneViewStorage, kOpenViewInStorage);
    } else {
        m_phoneDeviceState->hide();
        placeAt(m_openView, view(), kOpenViewInPage);
    }
    m_scHasPhoneView->setParent(view());
    m_scHasPhoneView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    m_scHasPhoneView->show();
    m_openView->raise();
    m_openView->show();
    m_displayUpgradeRepairCkb->setHidden(m_isShowWQW);
}

// ---- the phone's figures ----------------------------------------------------------

void QVHomeSummaryViewController::setInfomation(const QVariantMap& homeInfo)
{
    if (!isViewLoaded() || homeInfo.size() <= 4)
        return;
    const int mode = osModeType();
    if ((mode == FOTADeviceMgr::OsModeNone || mode == FOTADeviceMgr::OsModeNormal) && !phoneIsMounted())
        return;
    const auto value = [&homeInfo](const char* key) { return homeInfo.value(QLatin1String(key)).toString(); };
    PCLogControl::outputLog("setInfomation: DeviceName:%s, AndroidVersion:%s, ZeltoVeldraVersion:%s, SoftwareNumber:%s",
                            qPrintable(value("DeviceName")), qPrintable(value("AndroidVersion")),
                            qPrintable(value("ZeltoVeldraVersion")), qPrintable(value("SoftwareNumber")));

    m_phoneViewStorage->setHidden(mode != FOTADeviceMgr::OsModeNormal);
    m_phoneDeviceName->setText(value("DeviceName"));
    m_phoneAndroidVersion->setText(value("AndroidVersion"));
    m_phoneVeldraVersion->setText(value("ZeltoVeldraVersion"));
    m_phoneSoftwareNumber->setText(value("SoftwareNumber"));
    m_phoneLastSync->setText(changeLastSyncDateToLocalizable());
    // A value the phone left empty is left out with its title; the rows
    // below move up into its place.
    const std::pair<QLabel*, QLabel*> rows[] = {{m_phoneAndroidVersionTitle, m_phoneAndroidVersion},
                                                {m_phoneVeldraVersionTitle, m_phoneVeldraVersion},
                                                {m_phoneSoftwareNumberTitle, m_phoneSoftwareNumber},
                                                {m_phoneLastSyncTitle, m_phoneLastSync}};
    const qreal places[] = {84, 58, 32, 6};
    int placed = 0;
    for (const auto& [title, shown] : rows) {
        const bool kept = !shown->text().isEmpty();
        title->setVisible(kept);
        shown->setVisible(kept);
        if (!kept)
            continue;
        for (QLabel* field : {title, shown}) {
            QRectF frame = OBLViewFrame::frame(field);
            frame.moveTo(frame.x(), places[placed]);
            OBLViewFrame::setFrame(field, frame);
        }
        ++placed;
    }

    const bool carrier = isCarrier(homeInfo);
    showHasPhone();
    m_phoneViewInfo->show();
    m_wequoraWirelessView->setHidden(!carrier);
    setStorageUI();

    if (mode == FOTADeviceMgr::OsModeNormal && !phoneIsMounted())
        m_phoneDeviceState->setText(loadingText());
    else
        m_phoneDeviceState->setText(text("Connected"));

    if (!carrier) {
        m_displayUpgradeRepairCkb->hide();
        return;
    }
    m_isShowWQW = true;
    if (!m_alreadyShow && m_autoCheckUpgradeRepairFlag)
        m_hops.later([] { QVSummaryInfo::sharedQVSummaryInfo()->fotaCheck(); });
    m_displayUpgradeRepairCkb->show();
    showWequoraWirelessView(true, true, m_autoCheckUpgradeRepairFlag);
}

QString QVHomeSummaryViewController::storageText(double megabytes)
{
    return OBLSizeText::megabytesText(megabytes);
}

void QVHomeSummaryViewController::setStorageUI()
{
    const PCSyncDevicePtr phone = connectedPhone();
    if (!isViewLoaded() || !phoneIsAvailable(phone))
        return;
    const PCDevicePtr device = phone->device();
    PCLogControl::outputLog("HomeSummary: Device Storage Count [%d]", int(device->storageInfoList().size()));
    const auto* mtp = dynamic_cast<const MTPDevice*>(device.get());
    if (mtp && mtp->getDeviceType() == kMtpDeviceType)
        phone->updateDeviceStorage();
    const PCDeviceStorageInfoPtr storage = phone->currentDeviceStorage();
    const quint64 total = storage ? storage->storageSize() : 0;
    const quint64 free = storage ? storage->freeSize() : 0;
    // A phone that reports no size, or more free than in all, shows an empty
    // bar rather than a division by zero or a wrapped-around figure.
    const quint64 used = total > free ? total - free : 0;
    const float fraction = total > 0 ? float(used) / float(total) : 0.0f;
    PCLogControl::outputLog("storage:%llu/%llu,[%.2f%%]", static_cast<unsigned long long>(used),
                            static_cast<unsigned long long>(total), double(100 * fraction));
    // Each figure says what it counts: the used share under the bar's filled
    // end, what is left under its empty end.
    // A phone that reports no size shows no figures rather than "0 MB".
    m_phoneUseStorage->setText(total > 0 ? OBLSizeText::usedOfTotal(used, total) : QString());
    m_phoneTotalStorage->setText(total > 0 ? OBLSizeText::freeText(total - used) : QString());
    m_progressIndicator->setDoubleValue(fraction);
    m_phoneViewStorage->show();
}

// ---- the carrier panel ------------------------------------------------------------

void QVHomeSummaryViewController::showWequoraWirelessView(bool show, bool pluggedAndUnplugged, bool autoCheck)
{
    if (!isViewLoaded())
        return;
    const QVariantMap homeInfo = registryHomeInfo();
    const bool carrier = isCarrier(homeInfo);
    if (show && autoCheck && !homeInfo.isEmpty()) {
        m_updateButn->setEnabled(false);
        m_repairButn->setEnabled(false);
        PCLogControl::outputLog("showWequoraWirelessView enableRepairButn:NO");
        if (Basilo::checkConnectiavity()) {
            PCLogControl::outputLog("showWequoraWirelessView enableRepairButn:YES");
            m_repairButn->setEnabled(true);
            if (!pluggedAndUnplugged) {
                const auto registry = FOTADeviceMgr::sharedFOTADeviceMgr();
                registry->setWorkMode(FOTADeviceMgr::WorkModeUpdate);
                if (carrier)
                    FOTAManager::sharedFOTAManager()->startDirectly(registry->getCurrentSerialNumber(),
                                                                    FOTAManager::StepCheckIn, nullptr, true);
            }
        } else {
            PCLogControl::outputLog("showWequoraWirelessView netOk: NO");
        }
        m_isShowWQW = carrier;
    }
    const bool shown = show && autoCheck && osModeType() != FOTADeviceMgr::OsModeNone && m_isShowWQW;
    m_wequoraWirelessView->setVisible(shown);
}

void QVHomeSummaryViewController::enableUpgrade(bool enable)
{
    m_updateButn->setEnabled(enable);
    PCLogControl::outputLog("vvvvv enableUpgradeButn:%s", enable ? "YES" : "NO");
    const bool network = Basilo::checkConnectiavity();
    m_repairButn->setEnabled(network);
    PCLogControl::outputLog("vvvvv enableRepairButn:%s", network ? "YES" : "NO");
}

bool QVHomeSummaryViewController::firmwareWindowShown() const
{
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    return isShown(summary->upgradeVC()) || isShown(summary->repairVC());
}

bool QVHomeSummaryViewController::fotaStatusChange(const QVariantList& status)
{
    if (status.size() < 2)
        return true;
    const QString serialNumber = status.at(0).toString();
    const int code = status.at(1).toInt();
    PCLogControl::outputLog("vvvvv StatusChangedDelegate serialNumber:(%s),status:(%u)", qPrintable(serialNumber),
                            unsigned(code));
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    const int mode = osModeType();
    for (const std::shared_ptr<QVFOTAWindowViewController>& window :
         {std::shared_ptr<QVFOTAWindowViewController>(summary->upgradeVC()),
          std::shared_ptr<QVFOTAWindowViewController>(summary->repairVC())}) {
        if (isShown(window))
            window->refreshDeviceImage(serialNumber, code, mode, false);
    }
    const bool windowShown = firmwareWindowShown();
    if (!windowShown && isViewLoaded() && serialNumber == FOTADeviceMgr::sharedFOTADeviceMgr()->getCurrentSerialNumber())
        enableUpgrade(code == kUpgradeAvailable);

    if (windowShown || code != kUpgradeAvailable || mode != FOTADeviceMgr::OsModeNormal || m_isFotaWindowClose)
        return true;
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone || phone->deviceConnectState() != kMountedWithStorage || m_alreadyShow || !summary->canShowWin())
        return true;
    m_alreadyShow = true;
    QString name;
    if (const PCDevicePtr device = phone->device()) {
        if (const auto base = device->getDeviceBaseInfoFromApk())
            name = base->value(QStringLiteral("DeviceName")).toString();
    }
    if (name.isEmpty())
        name = QVSummaryInfo::sharedQVSummaryInfo()->deviceName();
    const QString message = formatted(
        text("Upgrade_available_Click_Upgrade", "An upgrade is available for your %@. Click Upgrade to upgrade your phone."),
        name);
    m_isFotaWindowClose = false;
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxOkButnTitle(
        text("Upgrade_available"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, text("Upgrade"),
        QStringLiteral("Upgrade_available"));
    if (answer == 1)
        showUpdateWindow();
    return true;
}

// ---- the last synchronisation -----------------------------------------------------

QString QVHomeSummaryViewController::changeLastSyncDateToLocalizable()
{
    // The date sits under the phone that synchronised (the sync engine keys
    // it by the phone's device UUID); the firmware registry's serial number
    // names a phone only while none is connected.
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const QString owner =
        phone ? phone->deviceUUID() : FOTADeviceMgr::sharedFOTADeviceMgr()->getCurrentSerialNumber();
    const QString key = PCDeviceOperation::lastSyncDateKey(owner);
    const QString stored = OBLUserDefaults::objectForKey(key).toString();
    const QString ours = text("NO_SYNC_HISTROY");
    QString result;
    bool rewritten = false;
    if (!stored.isEmpty()) {
        const QStringList languages = QLocale().uiLanguages();
        for (const QString& language : languages) {
            const std::optional<QHash<QString, QString>> table =
                QVHomeSummaryLanguageTables::localizableTable(language);
            if (!table || stored != table->value(kNoSyncHistory))
                continue;
            OBLUserDefaults::setObject(key, ours);
            OBLUserDefaults::synchronize();
            result = OBLUserDefaults::objectForKey(key).toString();
            PCLogControl::outputLog("kLastSyncDate is:(%s),change to localizable(%s)", qPrintable(result),
                                    qPrintable(languages.value(0)));
            rewritten = true;
            break;
        }
        if (!rewritten) {
            const QStringList parts = stored.split(QLatin1Char(' '));
            result = stored;
            if (parts.size() > 1) {
                const QDateTime date = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                const QString day = QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(date);
                result = day.isNull() ? QString() : QStringLiteral("%1 %2").arg(day, parts.at(1));
            }
        }
    }
    if (result.isEmpty()) {
        result = ours;
        OBLUserDefaults::setObject(key, ours);
        OBLUserDefaults::synchronize();
    }
    return result;
}

void QVHomeSummaryViewController::refreshedLastSyncDate(const OBLNotification& notification)
{
    const QString* serial = std::any_cast<QString>(&notification.object());
    setLastSyncDate(serial ? *serial : QString());
}

void QVHomeSummaryViewController::setLastSyncDate(const QString&)
{
    if (!isViewLoaded())
        return;
    m_phoneLastSync->setText(changeLastSyncDateToLocalizable());
    setStorageUI();
}

// ---- the connection events --------------------------------------------------------

void QVHomeSummaryViewController::loadingState()
{
    m_phoneDeviceState->setText(loadingText());
}

void QVHomeSummaryViewController::firstDetected(const QVariantMap& data)
{
    PCLogControl::outputLog("QVHomeSummaryVC firstDetected");
    if (!isViewLoaded())
        return;
    m_phoneDeviceName->setText(data.value(QStringLiteral("DeviceModel")).toString());
    loadingState();
    m_phoneViewInfo->hide();
    m_phoneViewStorage->hide();
    showHasPhone();
}

void QVHomeSummaryViewController::devicePlugged(const QVariantMap& homeInfo)
{
    PCLogControl::outputLog("QVHomeSummaryVC devicePlugged");
    if (!isViewLoaded())
        return;
    QVSummaryInfo::sharedQVSummaryInfo()->refreshViewByPlugIn();
    loadingState();
    setInfomation(homeInfo);
}

void QVHomeSummaryViewController::deviceMounted()
{
    PCLogControl::outputLog("QVHomeSummaryVC deviceMounted");
    if (!isViewLoaded())
        return;
    m_phoneDeviceState->setText(text("Connected"));
    const QVariantMap homeInfo = QVSummaryInfo::sharedQVSummaryInfo()->homeInfo();
    if (!homeInfo.isEmpty())
        setInfomation(homeInfo);
    setStorageUI();
    viewResize();
}

void QVHomeSummaryViewController::deviceUnPlugged()
{
    m_alreadyShow = false;
    deviceConnectRefuse();
}

void QVHomeSummaryViewController::deviceConnectRefuse()
{
    QVSummaryInfo::sharedQVSummaryInfo()->refreshViewByPlugOut();
    m_isFotaWindowClose = false;
    if (!isViewLoaded())
        return;
    showNoPhone();
    m_scNoPhoneView->setGeometry(QRect(QPoint(0, 0), view()->size()));
}

// ---- the check boxes, the help page and the firmware windows ----------------------

void QVHomeSummaryViewController::ckbOpen_Click()
{
    const bool checked = m_noPhoneCkbOpen->checked();
    OBLUserDefaults::setObject(kOpenOBLKey, checked);
    OBLUserDefaults::synchronize();
    OBLDistributedNotificationCenter::defaultCenter()->postNotificationName(
        QString::fromLatin1(relaunchOBLWhenDeviceContented), checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void QVHomeSummaryViewController::ckbDiaplayUpgradeRepair_Click()
{
    const bool checked = m_displayUpgradeRepairCkb->checked();
    OBLUserDefaults::setObject(kDisplayUpgradeRepair, checked);
    OBLUserDefaults::synchronize();
    m_autoCheckUpgradeRepairFlag = checked;
    showWequoraWirelessView(checked, true, m_autoCheckUpgradeRepairFlag);
    if (checked)
        m_hops.later([] { QVSummaryInfo::sharedQVSummaryInfo()->fotaCheck(); });
}

void QVHomeSummaryViewController::learnMoreAction()
{
    HubrixAppServices::openLocalPage(OBLBundle::mainBundle().bundlePath() + QStringLiteral("/Help/default.html"));
}

void QVHomeSummaryViewController::updateAction()
{
    showUpdateWindow();
}

void QVHomeSummaryViewController::repairAction()
{
    showRepairWindow();
}

void QVHomeSummaryViewController::showUpdateWindow()
{
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    summary->setUpgradeVC(nullptr);
    FOTADeviceMgr::sharedFOTADeviceMgr()->setWorkMode(FOTADeviceMgr::WorkModeUpdate);
    checkVerson(true);
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    const QString oldWindowUUID = boxes->getObjectFromMessageUUID(QVSummaryInfo::upgradeWindowKey);
    const auto window = OBLViewController::make<QVUpgradeViewController>();
    summary->setUpgradeVC(window);
    window->setUpgradeDelegate(this);
    boxes->addObjectIntoMessageUUID(QVSummaryInfo::upgradeWindowKey, window->uuid());
    QVFOTAWindowViewController::runModal(window, oldWindowUUID);
}

void QVHomeSummaryViewController::showRepairWindow()
{
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    summary->setRepairVC(nullptr);
    FOTADeviceMgr::sharedFOTADeviceMgr()->setWorkMode(FOTADeviceMgr::WorkModeRepair);
    checkVerson(false);
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    const QString oldWindowUUID = boxes->getObjectFromMessageUUID(QVSummaryInfo::repairWindowKey);
    const auto window = OBLViewController::make<QVRepairViewController>();
    summary->setRepairVC(window);
    window->setRepairDelegate(this);
    boxes->addObjectIntoMessageUUID(QVSummaryInfo::repairWindowKey, window->uuid());
    QVFOTAWindowViewController::runModal(window, oldWindowUUID);
}

void QVHomeSummaryViewController::checkVerson(bool workMode)
{
    if (isCarrier(registryHomeInfo()))
        QVSummaryInfo::sharedQVSummaryInfo()->checkVerson(workMode, this);
}

void QVHomeSummaryViewController::closeUpgradeVC(QVUpgradeViewController&)
{
    if (const auto window = QVSummaryInfo::sharedQVSummaryInfo()->upgradeVC())
        window->closeWindow();
    m_isFotaWindowClose = m_alreadyShow;
    showWequoraWirelessView(m_isShowWQW, false, m_autoCheckUpgradeRepairFlag);
}

void QVHomeSummaryViewController::closeRepairVC(QVRepairViewController&)
{
    if (const auto window = QVSummaryInfo::sharedQVSummaryInfo()->repairVC())
        window->closeWindow();
    m_isFotaWindowClose = m_alreadyShow;
    FOTADeviceMgr::sharedFOTADeviceMgr()->setWorkMode(FOTADeviceMgr::WorkModeUpdate);
    showWequoraWirelessView(m_isShowWQW, false, m_autoCheckUpgradeRepairFlag);
}

void QVHomeSummaryViewController::refreshView()
{
    if (isCarrier(registryHomeInfo()))
        m_isShowWQW = true;
    showWequoraWirelessView(m_isShowWQW, false, m_autoCheckUpgradeRepairFlag);
}

void QVHomeSummaryViewController::deviceUnPluggedWhenFlash()
{
    showNoPhone();
}

// ---- the firmware manager's calls -------------------------------------------------

void QVHomeSummaryViewController::downloadProgress(const QString& serialNumber, unsigned progress)
{
    PCLogControl::outputLog("vvvvv downloadProgressDelegate serialNumber:(%s),progress:(%u)", qPrintable(serialNumber),
                            progress);
    const QVariantMap info{{QStringLiteral("serialNumber"), serialNumber},
                           {QStringLiteral("Progress"), progress},
                           {QStringLiteral("Operation"), QStringLiteral("Download")}};
    onMainThreadWaiting([this, &info] { refershProgress(info); });
}

void QVHomeSummaryViewController::flashProgress(const QString& serialNumber, unsigned progress)
{
    PCLogControl::outputLog("vvvvv flashProgressDelegate serialNumber:(%s),progress:(%u)", qPrintable(serialNumber),
                            progress);
    const QVariantMap info{{QStringLiteral("serialNumber"), serialNumber},
                           {QStringLiteral("Progress"), progress},
                           {QStringLiteral("Operation"), QStringLiteral("Flash")}};
    onMainThreadWaiting([this, &info] { refershProgress(info); });
}

void QVHomeSummaryViewController::refershProgress(const QVariantMap& progress)
{
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    const int percent = progress.value(QStringLiteral("Progress")).toInt();
    const QString serialNumber = progress.value(QStringLiteral("serialNumber")).toString();
    const QString operation = progress.value(QStringLiteral("Operation")).toString();
    if (const auto window = summary->upgradeVC())
        window->loadProgress(percent, serialNumber, operation);
    if (const auto window = summary->repairVC())
        window->loadProgress(percent, serialNumber, operation);
}

bool QVHomeSummaryViewController::canGoOnWithoutOtherProcess(const QString& serialNumber)
{
    bool answer = false;
    onMainThreadWaiting([&] {
        const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
        if (const auto upgrade = summary->upgradeVC(); isShown(upgrade)) {
            answer = upgrade->canGoOnWithoutOtherProcess(serialNumber);
            PCLogControl::outputLog("serialNumber:%s is going to upgrate,but other progress is exist,return:%s",
                                    qPrintable(serialNumber), answer ? "YES" : "NO");
        } else if (const auto repair = summary->repairVC(); isShown(repair)) {
            answer = repair->canGoOnWithoutOtherProcess(serialNumber);
            PCLogControl::outputLog("serialNumber:%s is going to repair,but other progress is exist,return:%s",
                                    qPrintable(serialNumber), answer ? "YES" : "NO");
        } else {
            PCLogControl::outputLog("serialNumber:%s is going to flash,but other progress is exist,return:YES",
                                    qPrintable(serialNumber));
            answer = true;
        }
    });
    return answer;
}

bool QVHomeSummaryViewController::canGoOnWithError(const QString& serialNumber, int error)
{
    bool answer = false;
    onMainThreadWaiting([&] {
        PCLogControl::outputLog("serialNumber:%s is flash,but happened error:%s", qPrintable(serialNumber),
                                qPrintable(PCFOTAError::errorTransferFromCode(error)));
        const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
        if (const auto upgrade = summary->upgradeVC(); isShown(upgrade))
            answer = upgrade->canGoOnWithError(serialNumber, error);
        else if (const auto repair = summary->repairVC(); isShown(repair))
            answer = repair->canGoOnWithError(serialNumber, error);
    });
    return answer;
}

void QVHomeSummaryViewController::postNotification(const QVariantMap& info)
{
    const QString name = info.value(QStringLiteral("notification")).toString();
    if (!name.isEmpty())
        OBLNotificationCenter::defaultCenter()->post(OBLNotification(name));
}

// ---- layout -----------------------------------------------------------------------

void QVHomeSummaryViewController::viewResize()
{
    if (!isViewLoaded())
        return;
    if (phoneIsAvailable(connectedPhone())) {
        const QString description = m_phoneWQDes->text();
        if (description.isEmpty())
            return;
        const QFont font = m_phoneWQDes->font();
        const qreal width = OBLViewFrame::frame(m_wequoraWirelessView).width();
        const int lines = width > 0 ? int(HubrixConstants::widthOfString(description, &font) / width) : 0;
        if (lines >= 2) {
            const qreal height = 21 * lines + 21;
            const QRectF frame = OBLViewFrame::frame(m_phoneWQDes);
            OBLViewFrame::setFrame(m_phoneWQDes, QRectF(frame.x(), 96 - height, frame.width(), height));
            for (PCGenerallyButton* button : {m_updateButn, m_repairButn}) {
                const QRectF place = OBLViewFrame::frame(button);
                OBLViewFrame::setFrame(button, QRectF(place.x(), 56 - height, place.width(), place.height()));
            }
        }
        return;
    }
    const QString description = m_noPhoneDes->text();
    const QFont font = m_noPhoneDes->font();
    const QRectF frame = OBLViewFrame::frame(m_noPhoneDes);
    const int lines = frame.width() > 0 ? int(HubrixConstants::widthOfString(description, &font) / frame.width()) : 0;
    const QRectF panelFrame = OBLViewFrame::frame(m_nophoneView);
    const qreal y = std::floor(frame.y() + 20 - panelFrame.height() - 17 * lines);
    OBLViewFrame::setFrame(m_nophoneView, QRectF(panelFrame.x(), y, panelFrame.width(), panelFrame.height()));
}
