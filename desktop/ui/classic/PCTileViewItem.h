#pragma once
// One group tile of the older window tree's tile grids: the group's stacked
// thumbnails, its name in an inline name editor, its description, a play
// button and the on-phone indicator. The represented object is a group; the
// tile hands clicks, the play button, name edits and indicator clicks to its
// tile delegate (the group tile page, or the event list window).
//
// A grid binds and paints a screenful of tiles at every scroll step, so the
// tile's own view paints the name and the description, and the widgets a
// tile needs only once it is used are made then: the name editor at the
// first press on the name (which it then takes), the indicator's button when
// the indicator first shows, the play button when a group can be played.
// Every outlet's accessor makes its widget on demand; a made name editor or
// description field shows its text from then on instead of the painting.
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
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class PCMultiImageView;
class PCSelectedView;
class PCTileFaceView;
class PCTileViewItem;
class QAbstractButton;
class QHelpEvent;
class QLabel;
class QMouseEvent;
class QPainter;
class QTextLayout;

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

    // The outlets, once the view is loaded (none before). The name editor
    // comes with the first group.
    PCContentView* contentView() const { return m_contentView; }
    PCEditViewController* editViewController() const;
    QWidget* editView() const;
    PCMultiImageView* thumbnailView() const { return m_thumbnailView; }
    PCSelectedView* selectionView() const { return m_selectionView; }
    QLabel* descField() const;
    QLabel* phoneView() const { return m_phoneView; }
    QLabel* indicatorImageView() const { return m_indicatorImageView; }
    QWidget* playView() const;
    QAbstractButton* playButn() const;
    QAbstractButton* phoneIndicatorButn() const;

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
    friend class PCTileFaceView;

    // The represented group into the loaded views, as a tile given its
    // group before loading shows it.
    void bindRepresentedObject();
    // The widgets made when first needed; each answers whether it exists.
    bool makeEditor();
    bool makeDescField();
    bool makePlayView();
    bool makePlayButton();
    bool makeIndicatorButton();
    void placePlayButton();
    // The name as the editor's label would show it, laid out once per name.
    void layOutName(const QString& name);
    // What the tile's view paints itself, under its children.
    void paintFace(QPainter& painter) const;
    bool paintsFace() const;
    // A press on the painted name makes the editor, which takes the press.
    bool passPressToName(QMouseEvent* event);
    bool showFaceToolTip(QHelpEvent* event) const;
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
    // The painted name and description while no widget shows them.
    std::unique_ptr<QTextLayout> m_nameLayout;
    QString m_laidOutName;
    QString m_nameTip;
    QString m_description;
    QString m_descriptionTip;
    bool m_playHidden = false;
    QRect m_playFrame{22, 40, 116, 116};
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
