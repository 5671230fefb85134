#include "PCDeviceMediaItem.h"

#include "OBLLocalization.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCStdCheckBox.h"
#include "PCDeviceMediaData.h"
#include "PCElidedText.h"
#include "NSImage_Utility.h"
#include "PCHoverButton.h"
#include "QVMessageBox.h"

#include <QLabel>

namespace {

QString text(const QString& key)
{
    return OBLLocalization::localizedString(key, {}, QString());
}

} // namespace

PCDeviceMediaItem::PCDeviceMediaItem(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PCDeviceMediaItem"));
    resize(300, 40);
    m_colorView = new QWidget(this);
    m_colorView->setObjectName(QStringLiteral("colorView"));
    m_colorView->setAutoFillBackground(true);
    OBLViewFrame::setFrame(m_colorView, QRectF(8, 14, 12, 12));
    // Grey that still reads on the page's white and light grey.
    const QString grey = QStringLiteral("color: rgb(106, 106, 106);");
    m_mediaTypeField = new QLabel(this);
    m_mediaTypeField->setObjectName(QStringLiteral("mediaTypeField"));
    m_mediaTypeField->setStyleSheet(grey);
    OBLViewFrame::setFrame(m_mediaTypeField, QRectF(28, 20, 150, 18));
    m_mediaSyncDateField = new QLabel(this);
    m_mediaSyncDateField->setObjectName(QStringLiteral("mediaSyncDateField"));
    m_mediaSyncDateField->setStyleSheet(grey);
    OBLViewFrame::setFrame(m_mediaSyncDateField, QRectF(28, 2, 150, 18));
    m_mediaSyncChck = new PCCheckBox_LineBreak(this);
    m_mediaSyncChck->setObjectName(QStringLiteral("mediaSyncChck"));
    m_mediaSyncChck->setAction(this, [this] { enableMediaSync(); });
    OBLViewFrame::setFrame(m_mediaSyncChck, QRectF(190, 8, 24, 24));
    m_mediaSettingButn = new PCHoverButton(this);
    m_mediaSettingButn->setObjectName(QStringLiteral("mediaSettingButn"));
    m_mediaSettingButn->setNormalImage(imageNamed_2(QStringLiteral("icon_device_setting")));
    m_mediaSettingButn->setHoverImage(imageNamed_2(QStringLiteral("icon_device_setting_hover")));
    m_mediaSettingButn->setImage(m_mediaSettingButn->normalImage());
    OBLViewFrame::setFrame(m_mediaSettingButn, QRectF(230, 8, 24, 24));
    connect(m_mediaSettingButn, &QAbstractButton::clicked, this, [this] { mediaSyncSetting(); });
}

PCDeviceMediaItem::~PCDeviceMediaItem() = default;

QColor PCDeviceMediaItem::colorOfType(int storageType)
{
    switch (storageType) {
    case 1:
        return QColor::fromRgbF(0.1f, 0.5f, 0.0f);
    case 2:
        return QColor::fromRgbF(0.98f, 0.07f, 0.0f);
    case 3:
        return QColor(Qt::yellow);
    case 4:
        return QColor(Qt::blue);
    case 5:
        return QColor::fromRgbF(0.99f, 0.65f, 0.01f);
    case 6:
        return QColor::fromRgbF(0.5f, 0.0f, 0.5f);
    default:
        return {};
    }
}

QString PCDeviceMediaItem::keyOfType(int storageType)
{
    static const char* const keys[] = {"DEVICE_MUSIC",   "DEVICE_GALLERY",  "DEVICE_PEOPLE",
                                       "DEVICE_CALENDAR", "DEVICE_DOCUMENT", "DEVICE_BOOKMARK"};
    return storageType >= 1 && storageType <= 6 ? QString::fromLatin1(keys[storageType - 1]) : QString();
}

void PCDeviceMediaItem::setRepresentedObject(std::shared_ptr<PCDeviceMediaData> media)
{
    m_representedObject = std::move(media);
    loadView();
}

void PCDeviceMediaItem::loadView()
{
    if (!m_representedObject)
        return;
    const int type = m_representedObject->storageType();
    m_mediaTypeField->setText(text(keyOfType(type)));
    // The box beside the kind has no title of its own: it is named by it.
    m_mediaSyncChck->setAccessibleName(m_mediaTypeField->text());
    m_mediaSyncChck->ckb()->setAccessibleName(m_mediaTypeField->text());
    m_mediaSyncChck->ckb()->setToolTip(m_mediaTypeField->text());
    PCElidedText::setText(m_mediaSyncDateField, m_representedObject->syncDescriptor());
    QPalette colour = m_colorView->palette();
    colour.setColor(QPalette::Window, colorOfType(type));
    m_colorView->setPalette(colour);
    syncOptionChanged();
    syncEnabledChanged();
}

void PCDeviceMediaItem::syncOptionChanged()
{
    if (m_representedObject)
        m_mediaSyncChck->setState(m_representedObject->syncOption().syncON() ? 1 : 0);
}

void PCDeviceMediaItem::syncEnabledChanged()
{
    if (!m_representedObject)
        return;
    const bool enabled = m_representedObject->syncEnabled();
    m_mediaSyncChck->setEnabled(enabled);
    if (!enabled)
        m_mediaSettingButn->setVisible(false);
}

void PCDeviceMediaItem::setSelected(bool selected)
{
    if (selected && m_mediaItemDelegate)
        m_mediaItemDelegate->deviceMediaDetail(m_representedObject);
}

void PCDeviceMediaItem::mediaSyncSetting()
{
    if (m_mediaItemDelegate)
        m_mediaItemDelegate->deviceMediaDetail(m_representedObject);
    m_mediaSettingButn->setImage(m_mediaSettingButn->normalImage());
}

void PCDeviceMediaItem::enableMediaSync()
{
    if (!m_representedObject)
        return;
    auto option = m_representedObject->syncOption();
    if (m_mediaSyncChck->checked()) {
        if (!m_mediaItemDelegate || !m_mediaItemDelegate->deviceMediaCanSync(m_representedObject)) {
            QVMessageBox::sharedQVMessageBox()->messageBox(text(QStringLiteral("Unabletosync")), QVMessageBox::StyleOK,
                                                           text(QStringLiteral("STORAGE_NO_SPACE")),
                                                           QStringLiteral("STORAGE_NO_SPACE"));
            m_mediaSyncChck->setState(0);
            return;
        }
        option.setSyncON(1);
    } else {
        option.setSyncON(0);
    }
    m_representedObject->setSyncOption(option);
    if (m_mediaItemDelegate)
        m_mediaItemDelegate->deviceMediaSyncOption(m_representedObject);
}

std::unique_ptr<PCDeviceMediaItem> PCDeviceMediaItem::copy() const
{
    auto item = std::make_unique<PCDeviceMediaItem>();
    item->setMediaItemDelegate(m_mediaItemDelegate);
    return item;
}
