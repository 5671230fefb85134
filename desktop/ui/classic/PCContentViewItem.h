#pragma once
// One gallery item (photo, video, burst or highlight-video set) in the
// older window tree's grids and group rows: thumbnail, name and date, play
// button, badges, the phone indicator and a selection check box.
//
// The item never shows or hides its badges and buttons directly: it keeps
// two hide flags and the hover flag, and updateBindings() ties the views to
// those flags and to the represented content, as the interface file's
// bindings did. The represented content has no change signal of its own;
// whoever changes its on-phone status does so through setGalleryMapStatus(),
// which stands for the observation of "representedObject.galleryMapStatus".
//
// Main thread only.
#include "OBLViewController.h"
#include "PCContentView.h"
#include "PCGalleryContent.h"

#include <QPointer>

class PCCheckBox;
class PCContentViewItem;
class PCHoverButton;
class QAbstractButton;
class QLabel;
class QMouseEvent;

// Every call is optional; the defaults do nothing. Not retained by the item.
class PCContentViewItemDelegate
{
public:
    virtual ~PCContentViewItemDelegate() = default;
    virtual void contentViewClickWithShift(PCContentViewItem*, QMouseEvent*) {}
    virtual void contentViewExpand(PCContentViewItem*, QMouseEvent*) {}
    virtual void contentViewWasRightClicked(PCContentViewItem*, QMouseEvent*) {}
    virtual void contentViewItemAddToDevice(PCContentViewItem*) {}
    virtual void contentViewItemRemoveFromDevice(PCContentViewItem*) {}
    virtual void contentViewItemAddSelectedContent(PCContentViewItem*) {}
    virtual void contentViewItemRemoveSelectedContent(PCContentViewItem*) {}
};

class PCContentViewItem : public OBLViewController, public PCContentViewDeleagte
{
    Q_OBJECT
public:
    explicit PCContentViewItem(QObject* parent = nullptr);
    ~PCContentViewItem() override;

    static QString nibName() { return QStringLiteral("PCContentViewItem"); }

    // A new item with the same delegate and flags, its view not loaded.
    std::shared_ptr<PCContentViewItem> copy() const;

    const PCGalleryContentPtr& representedObject() const { return m_representedObject; }
    // A loaded item fills its texts again and applies the badge rule.
    void setRepresentedObject(PCGalleryContentPtr content);

    bool isSelected() const { return m_isSelected; }
    virtual void setSelected(bool flag);

    // The represented content's on-phone status changes through here.
    void setGalleryMapStatus(int status);

    PCContentViewItemDelegate* contentViewItemDelegate() const { return m_contentViewItemDelegate; }
    void setContentViewItemDelegate(PCContentViewItemDelegate* delegate) { m_contentViewItemDelegate = delegate; }
    bool bNeedHidePhoneView() const { return m_bNeedHidePhoneView; }
    void setBNeedHidePhoneView(bool value);
    bool bNeedHideIndicatorView() const { return m_bNeedHideIndicatorView; }
    void setBNeedHideIndicatorView(bool value);
    bool isHover() const { return m_isHover; }
    void setIsHover(bool value);

    // Actions of the buttons.
    void selectContent();
    void play();
    void indicatorAction();
    void indicatorAction_Thread();

    // The outlets, once the view is loaded.
    PCContentView* contentView() const { return m_contentView; }
    QLabel* thumbnailView() const { return m_thumbnailView; }
    QAbstractButton* playButn() const { return m_playButn; }
    QLabel* burstView() const { return m_burstView; }
    QLabel* phoneView() const { return m_phoneView; }
    QLabel* quovaView() const { return m_quovaView; }
    QAbstractButton* indicatorButton() const { return m_indicatorButton; }
    PCHoverButton* phoneIndicatorButn() const { return m_phoneIndicatorButn; }
    PCCheckBox* contentSelectionButn() const { return m_contentSelectionButn; }
    QLabel* contentNameField() const { return m_contentNameField; }
    QLabel* contentDateField() const { return m_contentDateField; }

    // PCContentViewDeleagte
    void contentViewClickWithShift(PCContentView* view, QMouseEvent* event) override;
    void contentViewWasDoubleClicked(PCContentView* view, QMouseEvent* event) override;
    void contentViewWasRightClicked(PCContentView* view, QMouseEvent* event) override;
    void contentViewMouseMoved(PCContentView* view, QMouseEvent* event) override;
    void contentViewMouseExited(PCContentView* view, QMouseEvent* event) override;

    // The interface file's bindings of badges and buttons.
    void updateBindings();

protected:
    std::unique_ptr<QWidget> loadView() override;
    // The indicator's two outcomes; the preview items answer to a delegate
    // of their own.
    virtual void askAddToDevice();
    virtual void askRemoveFromDevice();
    // The preview items: the smaller view, without play button and check box.
    virtual int itemSide() const { return 160; }
    virtual bool hasPlayAndCheckBox() const { return true; }
    void setSelectionState(bool flag);
    // Below 0 hides badge and indicator; a selected item shows the indicator
    // instead of the badge.
    void applyBadgeRule(bool selected);

private:
    void fillTexts();
    void applyPlayButtonRule();

    PCGalleryContentPtr m_representedObject;
    PCContentViewItemDelegate* m_contentViewItemDelegate = nullptr;
    bool m_isSelected = false;
    bool m_bNeedHidePhoneView = false;
    bool m_bNeedHideIndicatorView = false;
    bool m_isHover = false;
    bool m_isObserved = false;

    QPointer<PCContentView> m_contentView;
    QLabel* m_thumbnailView = nullptr;
    QAbstractButton* m_playButn = nullptr;
    QLabel* m_burstView = nullptr;
    QLabel* m_phoneView = nullptr;
    QLabel* m_quovaView = nullptr;
    QAbstractButton* m_indicatorButton = nullptr;
    PCHoverButton* m_phoneIndicatorButn = nullptr;
    QWidget* m_contentDetailView = nullptr;
    QLabel* m_contentNameField = nullptr;
    QLabel* m_contentDateField = nullptr;
    PCCheckBox* m_contentSelectionButn = nullptr;
};
