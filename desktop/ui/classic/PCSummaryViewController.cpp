#include "PCSummaryViewController.h"

#include "Basilo.h"
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTextMeasure.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCCheckBox.h"
#include "PCDevice.h"
#include "PCDeviceOperation.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMainWindow.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "PCSyncDevice.h"
#include "QVHomeSummaryLanguageTables.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QVariant>

#include <any>

namespace {

const QString summaryKOpenOBLKey = QString::fromLatin1(kOpenOBL);
const QString summaryKNoSyncHistory = QStringLiteral("NO_SYNC_HISTROY");
const QString summaryKProductName = QStringLiteral("Orbilo");
const QString summaryKPhoneImage = QStringLiteral("phoneImage");
// The gap between a label and its value, and between the stacked rows.
constexpr qreal summaryValueGap = 2;
constexpr qreal summaryRowGap = 15;
constexpr qreal summaryRowHeight = 20;
constexpr qreal summaryLabelFontSize = 13;

QString summaryText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QLatin1String(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QFont summarySystemFont(qreal size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    return font;
}

QString summaryTextOf(const std::any& object)
{
    if (const auto* value = std::any_cast<QString>(&object))
        return *value;
    if (const auto* value = std::any_cast<QVariant>(&object))
        return value->toString();
    return {};
}

bool summaryTruthOf(const std::any& object)
{
    if (const auto* value = std::any_cast<bool>(&object))
        return *value;
    if (const auto* value = std::any_cast<int>(&object))
        return *value != 0;
    if (const auto* value = std::any_cast<qint64>(&object))
        return *value != 0;
    if (const auto* value = std::any_cast<QVariant>(&object))
        return value->toLongLong() != 0;
    return false;
}

bool summaryIsCarrier(const QVariantMap& info)
{
    return info.value(QStringLiteral("WQPhone")).toString() == QLatin1String("TRUE");
}

int summaryFirmwareMode()
{
    return FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType();
}

// Under the connected phone, as the sync stored it; empty without one.
QString summaryLastSyncKey()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone ? PCDeviceOperation::lastSyncDateKey(phone->deviceUUID()) : QString();
}

// The phone the device manager lists first, when it has one.
PCSyncDevicePtr summaryListedPhone()
{
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = devices->deviceUUID_First();
    return uuid.isEmpty() ? nullptr : devices->queryPhoneDevice(uuid);
}

QLabel* summaryField(QWidget* parent, const char* name, const QRectF& frame, qreal fontSize = summaryLabelFontSize)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(summarySystemFont(fontSize));
    label->setStyleSheet(QStringLiteral("color: black;"));
    OBLViewFrame::setFrame(label, frame);
    return label;
}

QWidget* summaryPanel(QWidget* parent, const char* name, const QRectF& frame)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    OBLViewFrame::setFrame(view, frame);
    return view;
}

void summaryPost(const QString& name)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(name));
}

} // namespace

PCSummaryViewController::PCSummaryViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto main = OBLNotificationCenter::Delivery::MainThread;
    const QPointer<PCSummaryViewController> self(this);
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REFRESHED_LASTSYNCDATE),
        [self](const OBLNotification& notification) {
            if (self)
                self->refreshedLastSyncDate(summaryTextOf(notification.object()));
        },
        main));
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REFRESHVIEW_IN_FLASH),
        [self](const OBLNotification& notification) {
            if (self)
                self->refreshView(summaryTruthOf(notification.object()));
        },
        main));
}

PCSummaryViewController::~PCSummaryViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_observers))
        center->removeObserver(id);
}

std::unique_ptr<QWidget> PCSummaryViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(1000, 510);
    m_backgroundView = summaryPanel(view.get(), "backgroundView", QRectF(0, 0, 1000, 510));
    m_deviceIconImage = new QLabel(m_backgroundView);
    m_deviceIconImage->setObjectName(QStringLiteral("deviceIconImage"));
    OBLViewFrame::setFrame(m_deviceIconImage, QRectF(60, 100, 240, 360));
    m_deviceIconImage->setScaledContents(true);

    m_nodeviceView = summaryPanel(m_backgroundView, "nodeviceView", QRectF(340, 250, 620, 200));
    m_deviceTitle = summaryField(m_nodeviceView, "deviceTitle", QRectF(0, 160, 620, 30), 20);
    m_discriptionField = summaryField(m_nodeviceView, "discriptionField", QRectF(0, 60, 600, 90));
    m_discriptionField->setWordWrap(true);

    m_connectView = summaryPanel(m_backgroundView, "connectView", QRectF(340, 250, 620, 200));
    m_connectDeviceName = summaryField(m_connectView, "connectDeviceName", QRectF(0, 160, 620, 30), 20);
    m_connectField = summaryField(m_connectView, "connectField", QRectF(0, 120, 620, 22));

    // The details rows, stacked downwards from the phone's name.
    m_deviceView = summaryPanel(m_backgroundView, "deviceView", QRectF(340, 250, 620, 200));
    m_deviceName = summaryField(m_deviceView, "deviceName", QRectF(0, 160, 620, 30), 20);
    const struct
    {
        QLabel** label;
        const char* labelName;
        QLabel** value;
        const char* valueName;
        qreal y;
    } rows[] = {{&m_androidVerson, "androidVerson", &m_androidVersonNumber, "androidVersonNumber", 125},
                {&m_zeltoVeldraVerson, "zeltoVeldraVerson", &m_zeltoVeldraVersonNumber, "zeltoVeldraVersonNumber", 93},
                {&m_softwareVerson, "softwareVerson", &m_softwareVersonNumber, "softwareVersonNumber", 61},
                {&m_lastSyncedField, "lastSyncedField", &m_syncDate, "syncDate", 29}};
    for (const auto& row : rows) {
        *row.label = summaryField(m_deviceView, row.labelName, QRectF(0, row.y, 150, 17));
        *row.value = summaryField(m_deviceView, row.valueName, QRectF(152, row.y, 400, 17));
    }
    m_firstRowY = rows[0].y;
    m_secondRowY = rows[1].y;

    m_wequoraWirelessView = summaryPanel(m_backgroundView, "wequoraWirelessView", QRectF(340, 110, 620, 130));
    m_assistantTitle = summaryField(m_wequoraWirelessView, "assistantTitle", QRectF(0, 100, 620, 22), 15);
    m_assistantDiscription = summaryField(m_wequoraWirelessView, "assistantDiscription", QRectF(0, 50, 620, 44));
    m_assistantDiscription->setWordWrap(true);
    m_updateButn = new PCStdButton(m_wequoraWirelessView);
    m_updateButn->setObjectName(QStringLiteral("updateButn"));
    OBLViewFrame::setFrame(m_updateButn, QRectF(0, 8, 120, 30));
    m_repairButn = new PCStdButton(m_wequoraWirelessView);
    m_repairButn->setObjectName(QStringLiteral("repairButn"));
    OBLViewFrame::setFrame(m_repairButn, QRectF(140, 8, 120, 30));
    connect(m_updateButn, &QAbstractButton::clicked, this, [this] { updateAction(); });
    connect(m_repairButn, &QAbstractButton::clicked, this, [this] { repairAction(); });

    // The standard box's artwork: a bare check box draws no box at all.
    m_openOBL = new PCStdCheckBox(m_backgroundView);
    m_openOBL->setObjectName(QStringLiteral("openOBL"));
    OBLViewFrame::setFrame(m_openOBL, QRectF(340, 40, 620, 22));
    connect(m_openOBL, &QAbstractButton::clicked, this, [this] { openOBLAction(m_openOBL->state() >= 1 ? 0 : 1); });
    // The phone's figures as high as their font draws a line: at 17 points
    // the line's foot was cut off.
    for (QLabel* field : {m_androidVerson, m_androidVersonNumber, m_zeltoVeldraVerson, m_zeltoVeldraVersonNumber,
                          m_softwareVerson, m_softwareVersonNumber, m_lastSyncedField, m_syncDate}) {
        QRectF frame = OBLViewFrame::frame(field);
        frame.setHeight(summaryRowHeight);
        OBLViewFrame::setFrame(field, frame);
    }
    return view;
}

void PCSummaryViewController::viewDidLoad()
{
    m_deviceIconImage->setPixmap(QPixmap::fromImage(imageNamed_2(summaryKPhoneImage)));

    if (OBLUserDefaults::contains(summaryKOpenOBLKey)) {
        m_openOBL->setState(OBLUserDefaults::objectForKey(summaryKOpenOBLKey).toBool() ? 1 : 0);
    } else {
        m_openOBL->setState(1);
        OBLUserDefaults::setObject(summaryKOpenOBLKey, true);
        OBLUserDefaults::synchronize();
        OBLDistributedNotificationCenter::defaultCenter()->postNotificationName(
            QString::fromLatin1(relaunchOBLWhenDeviceContented), QStringLiteral("1"));
    }

    const auto firmware = FOTADeviceMgr::sharedFOTADeviceMgr();
    const int mode = firmware->getOsModeType();
    const bool flashingMode = mode == FOTADeviceMgr::OsModeUpdate || mode == FOTADeviceMgr::OsModeBootloader;
    m_deviceInfo.clear();
    const PCSyncDevicePtr phone = mode == FOTADeviceMgr::OsModeNormal ? summaryListedPhone() : nullptr;
    if (flashingMode) {
        m_deviceInfo = firmware->getHomeInfo();
    } else if (phone && phone->deviceState() > 1) {
        if (const PCDevicePtr device = phone->device())
            m_deviceInfo = device->getDeviceBaseInfoFromApk().value_or(QVariantMap());
    }
    m_deviceDetectedInfo.clear();
    if (phone) {
        if (const PCDevicePtr device = phone->device())
            m_deviceDetectedInfo = device->getDeviceModel().value_or(QVariantMap());
    } else if (flashingMode) {
        m_deviceDetectedInfo = firmware->getIsFirstShow();
    }
    showWequoraWirelessView(summaryIsCarrier(m_deviceDetectedInfo), false);

    m_openOBL->setTitle(summaryText("Open_OBL", "Open %@ whenever a phone connects").replace(QLatin1String("%@"), summaryKProductName),
                        QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_assistantTitle->setText(QStringLiteral("Wequora Wireless Assistant"));
    m_assistantDiscription->setText(summaryText(
        "Upgrade_repair_device",
        "To upgrade or repair the software of your phone, click a button below and connect your phone."));
    m_updateButn->setTitle(summaryText("Upgrade", "Upgrade"));
    m_repairButn->setTitle(summaryText("Repair", "Repair"));
    m_deviceTitle->setText(summaryText("No_Phone", "No Phone connected"));
    m_discriptionField->setText(
        summaryText("Connect_your_Zelto",
             "Connect your Zelto phone to manage content and keep it up-to-date. You can transfer content from an "
             "iPhone ,backup content to this computer and synchronize content whit this computer."));
    m_connectField->setText(summaryText("CONNECTING", ""));
    m_androidVerson->setText(summaryText("Android_version", "Android version:"));
    m_zeltoVeldraVerson->setText(summaryText("Zelto_veldra_version", "Zelto veldra version:"));
    m_softwareVerson->setText(summaryText("Software_number", "Software number:"));
    m_lastSyncedField->setText(summaryText("Last_sync", "Last sync:"));
    for (QWidget* hidden : {m_nodeviceView, m_connectView, m_deviceView})
        hidden->hide();
    m_isFlashRefersh = false;
}

void PCSummaryViewController::setDeviceInfo(QVariantMap info)
{
    if (info.isEmpty())
        m_deviceInfo.clear();
    else
        m_deviceInfo = std::move(info);
}

void PCSummaryViewController::showPanel(QWidget* shown)
{
    for (QWidget* other : {m_nodeviceView, m_connectView, m_deviceView})
        if (other != shown)
            other->hide();
    shown->show();
}

void PCSummaryViewController::activate()
{
    PCMediaViewController::activate();
    view();
    const int mode = summaryFirmwareMode();
    if (mode != FOTADeviceMgr::OsModeNone) {
        if (const PCSyncDevicePtr phone = summaryListedPhone()) {
            const QImage picture = phone->deviceServerPreview();
            if (!picture.isNull())
                m_deviceIconImage->setPixmap(QPixmap::fromImage(picture));
        }
    } else {
        m_deviceIconImage->setPixmap(QPixmap::fromImage(imageNamed_2(summaryKPhoneImage)));
    }

    if (mode != FOTADeviceMgr::OsModeNone && !m_deviceInfo.isEmpty()) {
        const QString lastSyncKey = summaryLastSyncKey();
        if (!lastSyncKey.isEmpty() && !OBLUserDefaults::contains(lastSyncKey)) {
            OBLUserDefaults::setObject(lastSyncKey, summaryText("NO_SYNC_HISTROY"));
            OBLUserDefaults::synchronize();
        }
        showPanel(m_deviceView);
        auto value = [&](const char* key) { return m_deviceInfo.value(QLatin1String(key)).toString(); };
        m_deviceName->setText(value("DeviceName"));
        m_androidVersonNumber->setText(value("AndroidVersion"));
        m_zeltoVeldraVersonNumber->setText(value("ZeltoVeldraVersion"));
        m_softwareVersonNumber->setText(value("SoftwareNumber"));
        m_syncDate->setText(changeLastSyncDateToLocalizable());
        // Laid out once the values are known: empty ones leave their rows out.
        adjustFrame();
        PCLogControl::outputLog("PCSummaryViewController: DeviceName:%s, AndroidVersion:%s, SoftwareNumber:%s",
                                qPrintable(m_deviceName->text()), qPrintable(m_androidVersonNumber->text()),
                                qPrintable(m_softwareVersonNumber->text()));
        return;
    }
    if (mode != FOTADeviceMgr::OsModeNone && !m_deviceDetectedInfo.isEmpty()) {
        showPanel(m_connectView);
        m_connectDeviceName->setText(m_deviceDetectedInfo.value(QStringLiteral("DeviceModel")).toString());
        return;
    }
    showPanel(m_nodeviceView);
}

// ---- the carrier assistant ----------------------------------------------------------

void PCSummaryViewController::showWequoraWirelessView(bool carrier, bool pluggedAndUnplugged)
{
    view();
    m_wequoraWirelessViewShown = false;
    auto disableBoth = [this] {
        m_updateButn->setEnabled(false);
        m_repairButn->setEnabled(false);
    };
    if (!carrier) {
        m_wequoraWirelessView->hide();
        disableBoth();
        return;
    }
    if (m_deviceInfo.isEmpty()) {
        disableBoth();
    } else if (!m_isFlashRefersh) {
        disableBoth();
        if (Basilo::checkConnectiavity() && !pluggedAndUnplugged) {
            // The buttons come back through enableUpgrade once the check has
            // reported a status.
            const auto firmware = FOTADeviceMgr::sharedFOTADeviceMgr();
            firmware->setWorkMode(FOTADeviceMgr::WorkModeUpdate);
            FOTAManager::sharedFOTAManager()->startDirectly(firmware->getCurrentSerialNumber(),
                                                            FOTAManager::StepCheckIn, nullptr, true);
        }
    }
    m_wequoraWirelessViewShown = summaryFirmwareMode() != FOTADeviceMgr::OsModeNone && summaryIsCarrier(m_deviceDetectedInfo);
    m_wequoraWirelessView->setVisible(m_wequoraWirelessViewShown);
}

bool PCSummaryViewController::isWequoraWirelessViewShown() const
{
    return m_wequoraWirelessViewShown;
}

void PCSummaryViewController::enableUpgrade(bool enable)
{
    view();
    PCLogControl::outputLog("vvvvv enableUpgradeButn:%s", enable ? "YES" : "NO");
    m_updateButn->setEnabled(enable);
    m_repairButn->setEnabled(Basilo::checkConnectiavity());
}

bool PCSummaryViewController::isUpgradeEnabled() const
{
    return m_updateButn && m_updateButn->isEnabled();
}

bool PCSummaryViewController::isRepairEnabled() const
{
    return m_repairButn && m_repairButn->isEnabled();
}

void PCSummaryViewController::updateAction()
{
    postNotification({{QStringLiteral("notification"), QString::fromLatin1(PC_NOTIFICATION_SHOW_UPGRADEWINDOW)}});
}

void PCSummaryViewController::repairAction()
{
    postNotification({{QStringLiteral("notification"), QString::fromLatin1(PC_NOTIFICATION_SHOW_REPAIRWINDOW)}});
}

void PCSummaryViewController::postNotification(const QVariantMap& info)
{
    const QString name = info.value(QStringLiteral("notification")).toString();
    if (OBLMainThread::isMainThread())
        summaryPost(name);
    else
        OBLMainThread::async([name] { summaryPost(name); });
}

void PCSummaryViewController::openOBLAction(int state)
{
    view();
    m_openOBL->setState(state);
    OBLUserDefaults::setObject(summaryKOpenOBLKey, state != 0);
    OBLUserDefaults::synchronize();
    OBLDistributedNotificationCenter::defaultCenter()->postNotificationName(
        QString::fromLatin1(relaunchOBLWhenDeviceContented), state != 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- the refreshes ------------------------------------------------------------------

void PCSummaryViewController::refreshedLastSyncDate(const QString& serialNumber)
{
    view();
    m_syncDate->setText(OBLUserDefaults::objectForKey(PCDeviceOperation::lastSyncDateKey(serialNumber)).toString());
}

void PCSummaryViewController::refreshView(bool flashing)
{
    m_isFlashRefersh = flashing;
    setDeviceInfo(FOTADeviceMgr::sharedFOTADeviceMgr()->getHomeInfo());
    showWequoraWirelessView(summaryIsCarrier(m_deviceInfo), false);
    activate();
    m_isFlashRefersh = false;
}

// ---- the details rows ---------------------------------------------------------------

void PCSummaryViewController::adjustFrame()
{
    view();
    const QFont font = summarySystemFont(summaryLabelFontSize);
    auto widthOf = [&](const QString& text) { return OBLTextMeasure::width(text, font); };
    // A label as wide as its text at y, its value a space right of it.
    auto place = [&](QLabel* label, QLabel* value, qreal y) {
        QRectF frame = OBLViewFrame::frame(label);
        frame.setY(y);
        frame.setHeight(OBLViewFrame::frame(label).height());
        frame.setWidth(widthOf(label->text()));
        OBLViewFrame::setFrame(label, frame);
        QRectF valueFrame = OBLViewFrame::frame(value);
        valueFrame.moveTo(frame.x() + frame.width() + summaryValueGap + widthOf(QStringLiteral(" ")), y);
        OBLViewFrame::setFrame(value, valueFrame);
    };
    const PCSyncDevicePtr phone = summaryListedPhone();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const bool ruv = device && device->deviceIsRuv();
    // The rows fill the places from the top: the first two rows' own places,
    // then one below the other. A RUV phone has no Android and veldra rows,
    // and a row whose value the phone left empty is left out with its label.
    const struct
    {
        QLabel* label;
        QLabel* value;
        bool shown;
    } rows[] = {{m_androidVerson, m_androidVersonNumber, !ruv && !m_androidVersonNumber->text().isEmpty()},
                {m_zeltoVeldraVerson, m_zeltoVeldraVersonNumber, !ruv && !m_zeltoVeldraVersonNumber->text().isEmpty()},
                {m_softwareVerson, m_softwareVersonNumber, !m_softwareVersonNumber->text().isEmpty()},
                {m_lastSyncedField, m_syncDate, true}};
    const qreal firstPlaces[] = {m_firstRowY, m_secondRowY};
    int placed = 0;
    qreal y = 0;
    for (const auto& row : rows) {
        row.label->setVisible(row.shown);
        row.value->setVisible(row.shown);
        if (!row.shown)
            continue;
        y = placed < 2 ? firstPlaces[placed] : y - summaryRowGap - OBLViewFrame::frame(row.label).height();
        place(row.label, row.value, y);
        ++placed;
    }
}

QString PCSummaryViewController::changeLastSyncDateToLocalizable()
{
    const QString key = summaryLastSyncKey();
    if (key.isEmpty() || !OBLUserDefaults::contains(key))
        return {};
    const QString stored = OBLUserDefaults::objectForKey(key).toString();
    // The user's languages in order of preference: the system's own list.
    const QStringList languages = QLocale().uiLanguages();
    for (const QString& language : languages) {
        const std::optional<QHash<QString, QString>> table = QVHomeSummaryLanguageTables::localizableTable(language);
        if (!table || !table->contains(summaryKNoSyncHistory) || table->value(summaryKNoSyncHistory) != stored)
            continue;
        const QString ours = summaryText("NO_SYNC_HISTROY");
        OBLUserDefaults::setObject(key, ours);
        OBLUserDefaults::synchronize();
        PCLogControl::outputLog("kLastSyncDate is:(%s),change to localizable(%s)", qPrintable(language),
                                qPrintable(languages.value(0)));
        return ours;
    }
    return stored;
}
