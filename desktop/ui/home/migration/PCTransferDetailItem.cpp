#include "PCTransferDetailItem.h"

#include "OBLLocalization.h"

#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCStdCheckBox.h"
#include "PCTransferCategory.h"
#include "PCTransferDetailData.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

void paintItemText(QLabel* field, const QColor& colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
}

const QColor itemGreyText(168, 168, 168);

} // namespace

PCTransferDetailItem::PCTransferDetailItem(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    m_checkBox = new PCStdCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("selectedTransferTypeCheckBox"));
    connect(m_checkBox, &QAbstractButton::clicked, this, [this] {
        m_checkBox->mouseDown_SetState();
        select();
    });
    m_transferTypeField = new QLabel(this);
    m_transferTypeField->setObjectName(QStringLiteral("transferTypeField"));
    m_totalNumberField = new QLabel(this);
    m_totalNumberField->setObjectName(QStringLiteral("totalNumberField"));
    m_progressField = new QLabel(this);
    m_progressField->setObjectName(QStringLiteral("progressField"));
    m_progressField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An end that tells what was left out, and why, takes two lines.
    m_progressField->setWordWrap(true);
    paintItemText(m_progressField, Qt::black);
    m_progressField->hide();
    layout->addWidget(m_checkBox);
    layout->addWidget(m_transferTypeField, 2);
    layout->addWidget(m_totalNumberField, 2);
    layout->addWidget(m_progressField, 3);
}

PCTransferDetailItem::~PCTransferDetailItem() = default;

void PCTransferDetailItem::setRepresentedObject(std::shared_ptr<PCTransferDetailData> row)
{
    if (m_representedObject)
        disconnect(m_representedObject.get(), nullptr, this, nullptr);
    m_representedObject = std::move(row);
    if (!m_representedObject)
        return;
    if (const PCDeviceMediaDataPtr data = m_representedObject->data()) {
        PCDeviceMediaSyncOption option = data->syncOption();
        option.setSyncON(1);
        data->setSyncOption(option);
    }
    displayTotalNumber(*m_representedObject);
    enableItem(true);
    if (const PCTransferCategory* category = PCTransferCategory::ofType(m_representedObject->storageType()))
        m_transferTypeField->setText(category->label());
    displayState(*m_representedObject);
    const int type = m_representedObject->storageType();
    if ((type == PCTransferCategory::CameraRoll || type == PCTransferCategory::Wallpaper)
        && !m_representedObject->hasStorage())
        enableItem(false);
    connect(m_representedObject.get(), &PCTransferDetailData::hiddenProgressChanged, this,
            &PCTransferDetailItem::hiddenProgressChanged);
    connect(m_representedObject.get(), &PCTransferDetailData::progressChanged, this,
            &PCTransferDetailItem::progressChanged);
    progressChanged();
}

bool PCTransferDetailItem::isChecked() const
{
    return m_checkBox->state() == 1;
}

bool PCTransferDetailItem::isSelectable() const
{
    return m_checkBox->isEnabled();
}

void PCTransferDetailItem::setChecked(bool checked)
{
    m_checkBox->setState(checked ? 1 : 0);
}

void PCTransferDetailItem::displayTotalNumber(const PCTransferDetailData& row)
{
    const PCTransferCategory* category = PCTransferCategory::ofType(row.storageType());
    if (category && category->type == PCTransferCategory::CameraRoll) {
        QString text = category->countText(row.photosCount());
        if (row.videosCount() > 0)
            text += QStringLiteral(", ")
                    + OBLLocalization::localizedString(row.videosCount() >= 2 ? QStringLiteral("Number_Videos_Found")
                                                                               : QStringLiteral("Number_Video_Found"))
                          .replace(QLatin1String("%d"), QString::number(row.videosCount()));
        m_totalNumberField->setText(text);
        return;
    }
    QString text = category ? category->countText(row.contentCount()) : QString();
    // The contacts take the backup's call log with them: the calls are
    // named beside the contacts, so that nothing goes unannounced.
    if (category && category->type == PCTransferCategory::Contacts && row.callsCount() > 0)
        text += QStringLiteral(", ")
                + OBLLocalization::localizedString(row.callsCount() >= 2 ? QStringLiteral("Number_Calls_Found")
                                                                          : QStringLiteral("Number_Call_Found"))
                      .replace(QLatin1String("%d"), QString::number(row.callsCount()));
    m_totalNumberField->setText(text);
}

void PCTransferDetailItem::displayState(const PCTransferDetailData& row)
{
    const PCTransferCategory* category = PCTransferCategory::ofType(row.storageType());
    if (!category)
        return;
    const QString key = PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID() + QString::fromLatin1(category->defaultsSuffix);
    setChecked(!OBLUserDefaults::contains(key) || OBLUserDefaults::objectForKey(key).toBool());
}

void PCTransferDetailItem::enableItem(bool enable)
{
    // A category with nothing in the backup is never offered.
    const bool usable = enable && m_representedObject && m_representedObject->contentCount() > 0;
    m_checkBox->setEnabled(usable);
    // The box's artwork follows its enabled state.
    m_checkBox->setState(m_checkBox->state());
    const QColor colour = usable ? QColor(Qt::black) : itemGreyText;
    paintItemText(m_transferTypeField, colour);
    paintItemText(m_totalNumberField, colour);
}

void PCTransferDetailItem::select()
{
    if (m_delegate)
        m_delegate->transferDetailItemSelected(*this);
}

void PCTransferDetailItem::hiddenProgressChanged()
{
    if (!m_representedObject)
        return;
    m_progressField->setVisible(!m_representedObject->hiddenProgress());
    if (!m_representedObject->hiddenProgress()) {
        enableItem(false);
        return;
    }
    const int type = m_representedObject->storageType();
    const bool needsStorage = type == PCTransferCategory::CameraRoll || type == PCTransferCategory::Wallpaper;
    enableItem(!needsStorage || m_representedObject->hasStorage());
}

void PCTransferDetailItem::progressChanged()
{
    if (!m_representedObject)
        return;
    m_progressField->setText(m_representedObject->progress());
    m_progressField->setVisible(!m_representedObject->hiddenProgress());
}
