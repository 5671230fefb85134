#include "PCMoreMediaItem.h"

#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceMediaSyncOption.h"
#include "QVMessageBox.h"

#include <QHBoxLayout>

namespace {

QString moreMediaText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

void setTextColour(QLabel* label, bool enabled)
{
    label->setStyleSheet(enabled ? QStringLiteral("color: rgb(0, 0, 0);") : QStringLiteral("color: rgb(106, 106, 106);")); // off, still readable
}

} // namespace

QString PCMoreMediaItem::categoryName(int storageType)
{
    static const char* const names[] = {"DEVICE_MUSIC",    "DEVICE_GALLERY",  "DEVICE_PEOPLE",
                                        "DEVICE_CALENDAR", "DEVICE_DOCUMENT", "BOOKMARKS"};
    if (storageType < 1 || storageType > 6)
        return {};
    return moreMediaText(names[storageType - 1]);
}

PCMoreMediaItem::PCMoreMediaItem(PCDeviceMediaDataPtr item, PCMoreMediaItemDelegate* delegate, QWidget* parent)
    : QWidget(parent),
      m_item(std::move(item)),
      m_delegate(delegate),
      m_mediaTypeField(new QLabel(this)),
      m_mediaSyncDateField(new QLabel(this)),
      m_mediaSettingButn(new QPushButton(moreMediaText("Settings"), this)),
      m_mediaSyncChck(new QCheckBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_mediaSyncChck);
    layout->addWidget(m_mediaTypeField);
    layout->addWidget(m_mediaSyncDateField, 1);
    layout->addWidget(m_mediaSettingButn);
    m_mediaSyncChck->setObjectName(QStringLiteral("mediaSyncChck"));
    m_mediaSettingButn->setObjectName(QStringLiteral("mediaSettingButn"));
    setTextColour(m_mediaTypeField, true);
    setTextColour(m_mediaSyncDateField, true);
    connect(m_mediaSyncChck, &QCheckBox::clicked, this, &PCMoreMediaItem::enableMediaSync);
    connect(m_mediaSettingButn, &QPushButton::clicked, this, &PCMoreMediaItem::mediaSyncSetting);
    if (!m_item)
        return;
    m_isloadView = true;
    m_mediaTypeField->setText(categoryName(m_item->storageType()));
    // The box beside the kind has no title of its own: it is named by it.
    m_mediaSyncChck->setToolTip(m_mediaTypeField->text());
    m_mediaSyncChck->setAccessibleName(m_mediaTypeField->text());
    m_mediaSyncDateField->setText(m_item->syncDescriptor());
    m_mediaSyncChck->setChecked(m_item->syncOption().syncON());
    if (m_delegate)
        m_unusableReason = m_delegate->moreMediaUnusableReason(*this);
    // The initial values, as an observer registered with them would see.
    syncONChanged();
    syncEnabledChanged();
}

void PCMoreMediaItem::setSelected(bool selected)
{
    if (selected && m_delegate && m_item)
        m_delegate->moreMediaDetail(*this);
}

void PCMoreMediaItem::mediaSyncSetting()
{
    if (m_delegate && m_item)
        m_delegate->moreMediaDetail(*this);
}

void PCMoreMediaItem::enableMediaSync()
{
    m_isCheck = true;
    if (!m_item)
        return;
    PCDeviceMediaSyncOption option = m_item->syncOption();
    if (m_mediaSyncChck->isChecked()) {
        if (m_delegate && !m_delegate->moreMediaCanSync(*this)) {
            ShowMessageBox(moreMediaText("Unabletosync"), QVMessageBox::StyleOK, moreMediaText("STORAGE_NO_SPACE"));
            m_mediaSyncChck->setChecked(false);
            return;
        }
        option.setSyncON(1);
    } else {
        option.setSyncON(0);
    }
    m_item->setSyncOption(option);
    syncONChanged();
    if (m_delegate)
        m_delegate->moreMediaSyncOption(*this);
}

void PCMoreMediaItem::syncONChanged()
{
    if (!m_item)
        return;
    const bool wasOn = m_mediaSyncChck->isChecked();
    const qint64 syncON = m_item->syncOption().syncON();
    m_mediaSyncChck->setChecked(syncON);
    if (!m_isloadView) {
        const auto center = OBLNotificationCenter::defaultCenter();
        const QString name = QStringLiteral("PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE");
        if (!m_isCheck && wasOn) {
            center->post(OBLNotification::make(name, QVariant(false)));
        } else {
            center->post(OBLNotification::make(name, QVariant(qlonglong(syncON))));
            m_isCheck = false;
        }
    }
    m_isloadView = false;
}

void PCMoreMediaItem::syncEnabledChanged()
{
    if (!m_item)
        return;
    const bool usable = m_unusableReason.isEmpty();
    const bool enabled = m_item->syncEnabled() && usable;
    m_mediaSyncChck->setEnabled(enabled);
    m_mediaSettingButn->setVisible(enabled);
    setTextColour(m_mediaTypeField, enabled);
    setTextColour(m_mediaSyncDateField, enabled);
    if (!usable) {
        // Shown unticked whatever the stored option: the sync leaves it out.
        m_mediaSyncChck->setChecked(false);
        m_mediaSyncDateField->setText(m_unusableReason);
        m_mediaSyncChck->setToolTip(m_unusableReason);
    }
}
