#pragma once
// One row of the older window tree's songs list: the song's cover and
// title in bold, the line naming its album and artist, its keyword (length,
// plays, size or import date by the page's order), the passive phone
// picture and the clickable phone indicator. It works as the song row
// (PCMusicListViewItem) does, on the same row view, with the songs page as
// its delegate.
//
// A song has no change signal of its own: whoever changes its album,
// artist or on-phone status in place tells the rows that show it through
// observeValueForKeyPath() with "representedObject.musicAlbum",
// "representedObject.musicArtist" or "representedObject.musicMapStatus";
// "...musicName", "...musicKeyword" and "...musicThumbnail" show the new
// title, keyword and cover.
//
// Main thread only.
#include "OBLViewController.h"
#include "PCEditViewController.h"
#include "PCMusicContent.h"
#include "PCMusicListView.h"

#include <QPointer>

class PCHoverButton;
class PCMusicSongListItem;
class PCRightMouseDownView;
class QLabel;
class QMouseEvent;

// Every call is optional; the defaults do nothing. The row sends the first
// five; the two pointer calls are the page's own.
class PCMusicSongListItemDeleagte
{
public:
    virtual ~PCMusicSongListItemDeleagte() = default;
    virtual void selectWithShift(PCMusicSongListItem*, QMouseEvent*) {}
    virtual void listViewItemWasDoubleClicked(PCMusicSongListItem*, QMouseEvent*) {}
    virtual void listViewItemWasRightClicked(PCMusicSongListItem*, QMouseEvent*) {}
    virtual void listViewItemAddToDevice(PCMusicSongListItem*) {}
    virtual void listViewItemRemoveFromDevice(PCMusicSongListItem*) {}
    virtual void listViewMouseMove(PCMusicSongListItem*, QMouseEvent*) {}
    virtual void listViewMouseExit(PCMusicSongListItem*, QMouseEvent*) {}
};

class PCMusicSongListItem : public OBLViewController, public PCListViewDeleagte
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 84;
    static constexpr int defaultRowWidth = 600;

    explicit PCMusicSongListItem(QObject* parent = nullptr);
    ~PCMusicSongListItem() override;

    static QString nibName() { return QStringLiteral("PCMusicSongListItem"); }
    // A new row with the same delegate and status, its view not loaded.
    std::shared_ptr<PCMusicSongListItem> copy() const;

    const PCMusicContentPtr& representedObject() const { return m_representedObject; }
    // A loaded row shows the new song at once.
    void setRepresentedObject(PCMusicContentPtr song);
    // Loads the view and its title editor ahead of a first song, and looks
    // up once what showing one reads (its texts and colours), so that rows
    // made while songs load show them at once.
    void prepareView();

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool flag);

    // The song changed in place under one of the row's key paths.
    void observeValueForKeyPath(const QString& keyPath);

    // Whether the description needs a tool tip: always for a missing text,
    // never for blanks, otherwise when the system font of size 13 does not
    // fit it in the description field.
    bool showToolTip(const QString& text) const;

    // The indicator's action.
    void indicatorAction();
    void indicatorAction_Thread();

    PCMusicSongListItemDeleagte* listItemDelegate() const { return m_listItemDelegate; }
    void setListItemDelegate(PCMusicSongListItemDeleagte* delegate) { m_listItemDelegate = delegate; }
    qint64 status() const { return m_status; }
    void setStatus(qint64 status);
    bool isHover() const { return m_isHover; }
    bool isRegistedObserver() const { return m_isRegistedObserver; }

    // The outlets, once the view is loaded.
    PCMusicListView* contentView() const { return m_contentView; }
    QLabel* thumbnailView() const { return m_thumbnailView; }
    QWidget* nameView() const { return m_nameView; }
    PCEditViewController* nameEditViewController() const { return m_nameEditViewController.get(); }
    QLabel* descriptionField() const { return m_descriptionField; }
    QLabel* keywordField() const { return m_keywordField; }
    PCRightMouseDownView* phoneMouseDownView() const { return m_phoneMouseDownView; }
    QLabel* phoneView() const { return m_phoneView; }
    PCHoverButton* phoneIndicatorButn() const { return m_phoneIndicatorButn; }

    // PCListViewDeleagte
    void selectWithShift(PCMusicListView* view, QMouseEvent* event) override;
    void listViewWasDoubleClicked(PCMusicListView* view, QMouseEvent* event) override;
    void listViewWasRightClicked(PCMusicListView* view, QMouseEvent* event) override;
    void listViewMouseMove(PCMusicListView* view, QMouseEvent* event) override;
    void listViewMouseExit(PCMusicListView* view, QMouseEvent* event) override;

    // The interface file's bindings: cover and keyword from the song, the
    // indicator's picture from the status.
    void updateBindings();

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasSong() const { return m_representedObject && !m_representedObject->isEmpty(); }
    void bindRepresentedObject();
    void makeNameEditor();
    void showDescription();
    void applySelection(bool selected);
    void layoutRow();

    PCMusicContentPtr m_representedObject;
    PCMusicSongListItemDeleagte* m_listItemDelegate = nullptr;
    std::unique_ptr<PCEditViewController> m_nameEditViewController;
    bool m_isRegistedObserver = false;
    bool m_isHover = false;
    bool m_isSelected = false;
    qint64 m_status = -1;
    // What the picture views show, by image key: a list binds its rows
    // again at every scroll step.
    qint64 m_shownThumbnailKey = -1;
    qint64 m_shownPhoneKey = -1;

    QPointer<PCMusicListView> m_contentView;
    QLabel* m_thumbnailView = nullptr;
    QWidget* m_nameView = nullptr;
    QLabel* m_descriptionField = nullptr;
    QLabel* m_keywordField = nullptr;
    PCRightMouseDownView* m_phoneMouseDownView = nullptr;
    QLabel* m_phoneView = nullptr;
    PCHoverButton* m_phoneIndicatorButn = nullptr;
};
