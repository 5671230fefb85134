#pragma once
// One song row of the older window tree's music detail lists (album and
// genre album pages, the artist page's album lists): track number, title
// in an inline name editor, the song's keyword, the playing marker and the
// phone indicator. The represented object is a song; the row view turns
// clicks into calls on the row, which hands them and its indicator clicks
// to the page (listItemDelegate).
//
// The indicator state (status) is the song's on-phone status, plus 2 while
// the pointer rests on an unselected row of a song with a status of 0 or
// more. The row never shows or hides its phone views directly: it keeps the
// state and updateBindings() ties views and pictures to it, as the
// interface file's bindings did. A song has no change signal of its own:
// whoever changes its on-phone status in place tells the rows that show it
// through observeValueForKeyPath() (or setMusicMapStatus()), which stands
// for the observation of "representedObject.musicMapStatus".
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"
#include "PCEditViewController.h"
#include "PCMusicContent.h"
#include "PCMusicListView.h"

#include <QImage>
#include <QPointer>

class PCHoverButton;
class PCMusicListViewItem;
class PCRightMouseDownView;
class QLabel;
class QMouseEvent;

// Every call is optional; the defaults do nothing. Not retained by the row.
class PCMusicListViewItemDelegate
{
public:
    virtual ~PCMusicListViewItemDelegate() = default;
    virtual void listViewItemAddToDevice(PCMusicListViewItem*) {}
    virtual void listViewItemRemoveFromDevice(PCMusicListViewItem*) {}
    virtual void listViewItemBeginEdit(PCMusicListViewItem*) {}
    // Whether the new title was taken; a delegate that does not answer
    // refuses it.
    virtual bool answersListViewItemCommitEdit() const { return false; }
    virtual bool listViewItemCommitEdit(PCMusicListViewItem*, const QString&) { return false; }
    virtual void selectWithShift(PCMusicListViewItem*, QMouseEvent*) {}
    virtual void listViewItemWasDoubleClicked(PCMusicListViewItem*, QMouseEvent*) {}
    virtual void listViewItemWasRightClicked(PCMusicListViewItem*, QMouseEvent*) {}
};

class PCMusicListViewItem : public OBLViewController, public PCListViewDeleagte, public PCEditViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;
    static constexpr int defaultRowWidth = 420;

    explicit PCMusicListViewItem(QObject* parent = nullptr);
    ~PCMusicListViewItem() override;

    static QString nibName() { return QStringLiteral("PCMusicListViewItem"); }
    // A new row with the same delegate and status, its view not loaded.
    std::shared_ptr<PCMusicListViewItem> copy() const;

    const PCMusicContentPtr& representedObject() const { return m_representedObject; }
    // A loaded row shows the new song at once.
    void setRepresentedObject(PCMusicContentPtr song);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool flag);

    // The song changed in place under that key path:
    // "representedObject.musicMapStatus" sets the status again;
    // "...musicName", "...musicKeyword" and "...musicPlayingImage" show the
    // new title, text and marker. Other key paths are not the row's.
    void observeValueForKeyPath(const QString& keyPath);
    // Writes the song's status and tells the row.
    void setMusicMapStatus(int status);

    // Whether the title needs a tool tip: always for a missing text, never
    // for blanks, otherwise when the system font of size 13 does not fit it
    // in the title field.
    bool showToolTip(const QString& text) const;
    // The song's track number changed on a reload ("Message_RefreshTrackField").
    void refreshTrackField();

    // The indicator's action.
    void indicatorAction();
    void indicatorAction_Thread();

    PCMusicListViewItemDelegate* listItemDelegate() const { return m_listItemDelegate; }
    void setListItemDelegate(PCMusicListViewItemDelegate* delegate) { m_listItemDelegate = delegate; }
    qint64 status() const { return m_status; }
    void setStatus(qint64 status);
    bool isHover() const { return m_isHover; }

    // The outlets, once the view is loaded.
    PCMusicListView* contentView() const { return m_contentView; }
    PCEditViewController* musicTitleController() const { return m_musicTitleController.get(); }
    QWidget* musicTitleView() const { return m_musicTitleView; }
    QLabel* trackField() const { return m_trackField; }
    QLabel* descField() const { return m_descField; }
    QLabel* playingImageView() const { return m_playingImageView; }
    PCRightMouseDownView* phoneMouseDownView() const { return m_phoneMouseDownView; }
    QLabel* phoneView() const { return m_phoneView; }
    PCHoverButton* phoneIndicatorButn() const { return m_phoneIndicatorButn; }

    // PCListViewDeleagte
    void selectWithShift(PCMusicListView* view, QMouseEvent* event) override;
    void listViewWasDoubleClicked(PCMusicListView* view, QMouseEvent* event) override;
    void listViewWasRightClicked(PCMusicListView* view, QMouseEvent* event) override;
    void listViewMouseMove(PCMusicListView* view, QMouseEvent* event) override;
    void listViewMouseExit(PCMusicListView* view, QMouseEvent* event) override;

    // PCEditViewControllerDelegate
    bool answersEditBegin() const override { return true; }
    void editBegin(PCEditViewController* editor) override;
    bool answersEditDidCommit() const override { return true; }
    bool editDidCommit(PCEditViewController* editor, const QString& commitedValue) override;

    // The interface file's bindings: the keyword, the playing marker and the
    // phone pictures from the song and the status.
    void updateBindings();

    // The pictures of the music rows: the indicator's for a state (none
    // outside 0 to 3), the passive phone view's for a song's status ("phone-white" on
    // the phone, none otherwise).
    static QImage indicatorImage(qint64 status);
    static QImage phoneImage(int musicMapStatus);
    // The busy rule of the music rows' and tiles' phone indicators: while an
    // unrelated task holds the application task queue, the "Unable_..." box
    // and false; otherwise the transfer's name goes into
    // "kConflictMessageBody" and true.
    static bool mayStartPhoneTransfer(bool send);
    // The pointer entering or leaving a music row (the detail lists' and the
    // songs list's): the row view's hover mark, and for an unselected row
    // the indicator in place of the phone picture while the pointer rests
    // on it, the status offset by 2 from the song's own status (every move
    // over the row lands here, so the offset is never added twice). False
    // for a selected row, whose bindings stay as they are.
    static bool followPointer(PCMusicListView* view, bool entered, QWidget* phoneView, QWidget* indicator,
                              int songStatus, bool& isHover, qint64& status);

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasSong() const { return m_representedObject && !m_representedObject->isEmpty(); }
    void bindRepresentedObject();
    void showTrackNumber();
    void applyIndicatorVisibility(bool selected);
    void layoutRow();
    void blackTexts();
    // A label shows a picture again only when it is another one (by image
    // key): a list binds its rows again at every scroll step.
    static void showPicture(QLabel* label, const QImage& image, qint64& shownKey);

    PCMusicContentPtr m_representedObject;
    PCMusicListViewItemDelegate* m_listItemDelegate = nullptr;
    std::unique_ptr<PCEditViewController> m_musicTitleController;
    qint64 m_oldTrackID = 0;
    qint64 m_status = -1;
    bool m_isHover = false;
    bool m_isSelected = false;
    OBLNotificationCenter::ObserverId m_trackObserver = 0;
    qint64 m_shownPlayingKey = -1;
    qint64 m_shownPhoneKey = -1;

    QPointer<PCMusicListView> m_contentView;
    QWidget* m_musicTitleView = nullptr;
    QLabel* m_trackField = nullptr;
    QLabel* m_descField = nullptr;
    QLabel* m_playingImageView = nullptr;
    PCRightMouseDownView* m_phoneMouseDownView = nullptr;
    QLabel* m_phoneView = nullptr;
    PCHoverButton* m_phoneIndicatorButn = nullptr;
};
