#pragma once
// One group tile of the older window tree's tile grids: the group's stacked
// thumbnails, its name in an inline name editor, its description, a play
// button and the on-phone indicator. The represented object is a group; the
// tile hands clicks, the play button, name edits and indicator clicks to its
// tile delegate (the group tile page, or the event list window).
//
// The tile never shows or hides its phone view and indicator directly: it
// keeps two hide flags and the hover flag, and updateBindings() ties the
// views to them, as the interface file's bindings did. Changes of the
// group's pictures and on-phone status reach it through the group's
// notifier.
//
// Main thread only.
#include "OBLViewController.h"
#include "PCContentView.h"
#include "PCEditViewController.h"
#include "PCGroupContent.h"

#include <QMetaObject>
#include <QPixmap>
#include <QPointer>

#include <optional>

class PCMultiImageView;
class PCSelectedView;
class PCTileViewItem;
class QAbstractButton;
class QLabel;
class QMouseEvent;

// Every call is optional; the defaults do nothing. Not retained by the tile.
class PCTileViewItemDelegate
{
public:
    virtual ~PCTileViewItemDelegate() = default;
    virtual void contentViewClickWithShift(PCTileViewItem*, QMouseEvent*) {}
    virtual void tileViewBeginEdit(PCTileViewItem*) {}
    // Whether the new name was taken; a delegate that does not answer
    // refuses it.
    virtual bool answersTileViewEndEdit() const { return false; }
    virtual bool tileViewEndEdit(PCTileViewItem*, const QString&) { return false; }
    virtual void tileViewExpand(PCTileViewItem*, QMouseEvent*) {}
    virtual void tileViewRightClicked(PCTileViewItem*, QMouseEvent*) {}
    virtual void tileViewPlay(PCTileViewItem*, QMouseEvent*) {}
    virtual void tileViewItemAddToDevice(PCTileViewItem*) {}
    virtual void tileViewItemRemoveFromDevice(PCTileViewItem*) {}
};

class PCTileViewItem : public OBLViewController, public PCContentViewDeleagte, public PCEditViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr int tileSide = 160;

    explicit PCTileViewItem(QObject* parent = nullptr);
    ~PCTileViewItem() override;

    static QString nibName() { return QStringLiteral("PCTileViewItem"); }

    // A new tile with the same delegate and flags, its view not loaded.
    std::shared_ptr<PCTileViewItem> copy() const;

    const PCGroupContentPtr& representedObject() const { return m_representedObject; }
    // Set before the view is loaded; a loaded tile lays itself out anew.
    void setRepresentedObject(PCGroupContentPtr group);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool flag);
    // Below 0 hides both; otherwise, unless the pointer rests on the tile,
    // a selected tile shows the indicator, an unselected one the phone view.
    void updateShowState();

    PCTileViewItemDelegate* tileViewItemDelegate() const { return m_tileViewItemDelegate; }
    void setTileViewItemDelegate(PCTileViewItemDelegate* delegate) { m_tileViewItemDelegate = delegate; }
    bool bNeedHidePhoneView() const { return m_bNeedHidePhoneView; }
    void setBNeedHidePhoneView(bool value);
    bool bNeedHideIndicatorView() const { return m_bNeedHideIndicatorView; }
    void setBNeedHideIndicatorView(bool value);
    bool isHover() const { return m_isHover; }
    void setIsHover(bool value);

    // Whether the description needs a tool tip: not for blanks, and only
    // when the system font of size 13 does not fit it in the field.
    bool showToolTip(const QString& text) const;

    // Actions of the buttons.
    void play();
    void indicatorAction();
    void indicatorAction_Thread();

    // The outlets, once the view is loaded.
    PCContentView* contentView() const { return m_contentView; }
    PCEditViewController* editViewController() const { return m_editViewController.get(); }
    QWidget* editView() const { return m_editView; }
    PCMultiImageView* thumbnailView() const { return m_thumbnailView; }
    PCSelectedView* selectionView() const { return m_selectionView; }
    QLabel* descField() const { return m_descField; }
    QLabel* phoneView() const { return m_phoneView; }
    QLabel* indicatorImageView() const { return m_indicatorImageView; }
    QWidget* playView() const { return m_playView; }
    QAbstractButton* playButn() const { return m_playButn; }
    QAbstractButton* phoneIndicatorButn() const { return m_phoneIndicatorButn; }

    // PCContentViewDeleagte
    void contentViewClickWithShift(PCContentView* view, QMouseEvent* event) override;
    void contentViewWasDoubleClicked(PCContentView* view, QMouseEvent* event) override;
    void contentViewWasRightClicked(PCContentView* view, QMouseEvent* event) override;
    void contentViewMouseMoved(PCContentView* view, QMouseEvent* event) override;
    void contentViewMouseExited(PCContentView* view, QMouseEvent* event) override;

    // PCEditViewControllerDelegate
    bool answersEditBegin() const override { return true; }
    void editBegin(PCEditViewController* editor) override;
    bool answersEditDidCommit() const override { return true; }
    bool editDidCommit(PCEditViewController* editor, const QString& commitedValue) override;

    // The interface file's bindings of phone view, indicator and button.
    void updateBindings();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The represented group into the loaded views, as a tile given its
    // group before loading shows it.
    void bindRepresentedObject();
    void placeFrameAndMarks();
    void layoutByGroupType();
    void groupThumbnailsChanged();
    void observe();
    void stopObserving();

    PCGroupContentPtr m_representedObject;
    PCTileViewItemDelegate* m_tileViewItemDelegate = nullptr;
    std::unique_ptr<PCEditViewController> m_editViewController;
    bool m_isSelected = false;
    bool m_isObserved = false;
    bool m_bNeedHidePhoneView = false;
    bool m_bNeedHideIndicatorView = false;
    bool m_isHover = false;
    QList<QMetaObject::Connection> m_observations;

    QPointer<PCContentView> m_contentView;
    QWidget* m_editView = nullptr;
    PCMultiImageView* m_thumbnailView = nullptr;
    PCSelectedView* m_selectionView = nullptr;
    QLabel* m_descField = nullptr;
    QLabel* m_phoneView = nullptr;
    QLabel* m_indicatorImageView = nullptr;
    QWidget* m_playView = nullptr;
    QAbstractButton* m_playButn = nullptr;
    QAbstractButton* m_phoneIndicatorButn = nullptr;
    // The indicator's two pictures, read once per tile: a grid binds its
    // tiles again at every scroll step.
    std::optional<QPixmap> m_sendToPhonePixmap;
    std::optional<QPixmap> m_removeFromPhonePixmap;
    const std::optional<QPixmap>* m_shownIndicatorPixmap = nullptr;
};
