#include "PCContentViewItemPreview.h"

#include "OBLNotification.h"
#include "OBLNotificationCenter.h"

PCContentViewItemPreview::PCContentViewItemPreview(QObject* parent)
    : PCContentViewItem(parent)
{
}

std::shared_ptr<PCContentViewItemPreview> PCContentViewItemPreview::makeSameKind() const
{
    return OBLViewController::make<PCContentViewItemPreview>();
}

std::shared_ptr<PCContentViewItemPreview> PCContentViewItemPreview::copyPreview() const
{
    auto item = makeSameKind();
    item->m_previewDelegate = m_previewDelegate;
    item->setBNeedHidePhoneView(bNeedHidePhoneView());
    item->setBNeedHideIndicatorView(bNeedHideIndicatorView());
    item->setIsHover(isHover());
    return item;
}

void PCContentViewItemPreview::setSelected(bool flag)
{
    setSelectionState(flag);
    applyBadgeRule(flag);
    if (!flag)
        return;
    auto center = OBLNotificationCenter::defaultCenter();
    const PCGalleryContentPtr content = representedObject();
    center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERY_PREVIEWITEM_SELECTED"), content));
    if (!content || content->burstFiles())
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_BURST_EDIT_STATE"), QVariant(true)));
}

void PCContentViewItemPreview::askAddToDevice()
{
    if (m_previewDelegate)
        m_previewDelegate->contentViewItemAddToDevice(this);
}

void PCContentViewItemPreview::askRemoveFromDevice()
{
    if (m_previewDelegate)
        m_previewDelegate->contentViewItemRemoveFromDevice(this);
}

PCContentViewItemBurstPreview::PCContentViewItemBurstPreview(QObject* parent)
    : PCContentViewItemPreview(parent)
{
}

std::shared_ptr<PCContentViewItemPreview> PCContentViewItemBurstPreview::makeSameKind() const
{
    return OBLViewController::make<PCContentViewItemBurstPreview>();
}
