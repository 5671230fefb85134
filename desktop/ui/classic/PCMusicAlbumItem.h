#pragma once
// The album tile beside an album's run of song rows on the music album
// pages: cover, album name, artist name and the on-phone indicator, whose
// click sends the whole album to the phone or removes it through the page
// (albumItemDelegate). The represented object is the album group; the page
// gives the tile's view its frame.
//
// The indicator's picture follows the album's on-phone status through the
// group's notifier, as the interface file's binding did; it hides for an
// album whose status is negative.
//
// Main thread only.
#include "OBLViewController.h"
#include "PCEditViewController.h"
#include "PCGroupContent.h"
#include "PCMusicRatingViewController.h"

#include <QMetaObject>
#include <QPointer>

class PCHoverButton;
class PCImageView;
class PCMusicAlbumItem;

// Spelled as the pages know it.
class PCMusicAlbumItemDeleagte
{
public:
    virtual ~PCMusicAlbumItemDeleagte() = default;
    virtual void albumViewItemAddToDevice(PCMusicAlbumItem* item) = 0;
    virtual void albumViewItemRemoveFromDevice(PCMusicAlbumItem* item) = 0;
};

class PCMusicAlbumItem : public OBLViewController, public PCEditViewControllerDelegate, public PCMusicRatingDelegate
{
    Q_OBJECT
public:
    static constexpr int defaultTileSide = 180;

    explicit PCMusicAlbumItem(QObject* parent = nullptr);
    ~PCMusicAlbumItem() override;

    static QString nibName() { return QStringLiteral("PCMusicAlbumItem"); }

    const PCGroupContentPtr& representedObject() const { return m_representedObject; }
    // Set before the view loads; a loaded tile shows the new album at once.
    void setRepresentedObject(PCGroupContentPtr album);

    // The indicator's action.
    void indicatorAction();
    void indicatorAction_Thread();

    // Not retained.
    PCMusicAlbumItemDeleagte* albumItemDelegate() const { return m_albumItemDelegate; }
    void setAlbumItemDelegate(PCMusicAlbumItemDeleagte* delegate) { m_albumItemDelegate = delegate; }

    // The outlets, once the view is loaded; the editors once an album is shown.
    PCEditViewController* albumEditViewController() const { return m_albumEditViewController.get(); }
    PCEditViewController* artistViewController() const { return m_artistViewController.get(); }
    QWidget* albumView() const { return m_albumView; }
    QWidget* artistView() const { return m_artistView; }
    QWidget* ratingView() const { return m_ratingView; }
    PCImageView* albumImageView() const { return m_albumImageView; }
    PCHoverButton* phoneIndicatorButn() const { return m_phoneIndicatorButn; }

    // The indicator's picture and visibility from the album's status.
    void updateBindings();

    // PCMusicRatingDelegate: the tile keeps no rating.
    void musicRatingChanged(qint64) override {}
    // PCEditViewControllerDelegate: the names are labels; no change is taken.
    bool answersEditDidCommit() const override { return true; }
    bool editDidCommit(PCEditViewController*, const QString&) override { return false; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindRepresentedObject();
    void layoutTile();
    void stopObserving();

    PCGroupContentPtr m_representedObject;
    PCMusicAlbumItemDeleagte* m_albumItemDelegate = nullptr;
    std::unique_ptr<PCEditViewController> m_albumEditViewController;
    std::unique_ptr<PCEditViewController> m_artistViewController;
    QMetaObject::Connection m_mapStatusObservation;

    QPointer<QWidget> m_view;
    QWidget* m_albumView = nullptr;
    QWidget* m_artistView = nullptr;
    QWidget* m_ratingView = nullptr;
    PCImageView* m_albumImageView = nullptr;
    PCHoverButton* m_phoneIndicatorButn = nullptr;
};
