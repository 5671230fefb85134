#pragma once
// The smaller items of the preview strip under the older window's photo
// page, and of the shots of a burst there. They share the gallery item's
// badges and indicator (its play button and check box stay hidden) and
// answer to the photo page; selecting one tells the page which content to
// show.
#include "PCContentViewItem.h"

class PCContentViewItemPreview;

// Every call is optional; the defaults do nothing. Not retained.
class PCContentViewPreviewItemDelegate
{
public:
    virtual ~PCContentViewPreviewItemDelegate() = default;
    virtual void contentViewItemAddToDevice(PCContentViewItemPreview*) {}
    virtual void contentViewItemRemoveFromDevice(PCContentViewItemPreview*) {}
    virtual void contentViewMouseDown(PCContentViewItemPreview*, QMouseEvent*, QAbstractButton*) {}
};

class PCContentViewItemPreview : public PCContentViewItem
{
    Q_OBJECT
public:
    explicit PCContentViewItemPreview(QObject* parent = nullptr);

    static QString nibName() { return QStringLiteral("PCContentViewItemPreview"); }
    // A new item of the same class with the same delegate and flags.
    std::shared_ptr<PCContentViewItemPreview> copyPreview() const;

    // Selecting posts "PC_NOTIFICATION_GALLERY_PREVIEWITEM_SELECTED" and,
    // for a burst (or no content), "PC_NOTIFICATION_BURST_EDIT_STATE".
    void setSelected(bool flag) override;

    PCContentViewPreviewItemDelegate* contentViewPreviewItemDelegate() const { return m_previewDelegate; }
    void setContentViewPreviewItemDelegate(PCContentViewPreviewItemDelegate* delegate) { m_previewDelegate = delegate; }

protected:
    void askAddToDevice() override;
    void askRemoveFromDevice() override;
    int itemSide() const override { return 80; }
    bool hasPlayAndCheckBox() const override { return false; }
    virtual std::shared_ptr<PCContentViewItemPreview> makeSameKind() const;

private:
    PCContentViewPreviewItemDelegate* m_previewDelegate = nullptr;
};

class PCContentViewItemBurstPreview : public PCContentViewItemPreview
{
    Q_OBJECT
public:
    explicit PCContentViewItemBurstPreview(QObject* parent = nullptr);
    static QString nibName() { return QStringLiteral("PCContentViewItemBurstPreview"); }
    // The shot's own picture, over the thumbnail.
    QLabel* thumbView() const { return thumbnailView(); }

protected:
    std::shared_ptr<PCContentViewItemPreview> makeSameKind() const override;
};
