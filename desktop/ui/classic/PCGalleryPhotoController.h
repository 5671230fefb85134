#pragma once
// The older window tree's photo page: one photo of a list in the tiled
// viewer, a one-row strip of the list under it, previous and next, a detail
// panel and a crop panel. The album and time pages make one per opening and
// drive it with notifications naming their own class; a page ignores those
// naming another owner, so the album's and the time page's can live side by
// side.
//
// Thumbnails of the strip come from a loader thread the page owns, one per
// load; every reload and the teardown stop it first and wait for it. Each
// picture is handed to the main thread bound to the page, so none is set
// once the page is gone.
//
// A burst opens into the strip at its cover; its best shot and its cover
// change the files through the media operations, and the page follows the
// library's report. A highlight (Quova) item plays its video over the
// viewer in the page's player, handed to the older toolbar while it plays.
// Deleting, the viewer's context menu and the phone actions go through the
// shared media operations too.
//
// Main thread only, but for the loader.
#include "DCCollectionView.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "PCContentViewItemPreview.h"
#include "PCGalleryContent.h"
#include "PCGroupContent.h"
#include "PCMediaViewController.h"
#include "PCQuovaVideoViewController.h"
#include "PPImageView.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

class PCComboButton;
class PCContentsArrayController;
class PCGallerySlideshow;
class PCHoverButton;
class PCQUOVAExtractor;
class PCQuovaVideoController;
class PCUpdateMedia;
class PCStdButton;
class PPImage;
class QAbstractButton;
class QAction;
class QLabel;
class QMenu;

// The photo page's calls to its owner; each optional. Not retained.
class PCGalleryPhotoControllerDelegate
{
public:
    virtual ~PCGalleryPhotoControllerDelegate() = default;
    virtual void UpdateState(int) {}
    virtual void showViewGroupController() {}
    // 1: the owner's contents page reloads at its next activation.
    virtual void updateContentType(int) {}
};

class PCGalleryPhotoController : public PCMediaViewController,
                                 public PPImageViewContextMenuDelegate,
                                 public DCCollectionViewDelegate,
                                 public DCCollectionViewOwner,
                                 public PCContentViewPreviewItemDelegate,
                                 public PCQuovaVideoViewControllerDelegate
{
    Q_OBJECT
public:
    // The detail panel's format names, first match of the extension wins.
    static const QStringList& photoFormatTable();
    // The crop ratio list: multiplier and divisor per item (0:0 is free).
    struct CropRatio
    {
        float mul;
        float div;
    };
    static const QList<CropRatio>& cropRatioTable();
    // The size line's number: bytes, KB or MB.
    static QString sizeText(qint64 bytes);

    PCGalleryPhotoController();
    ~PCGalleryPhotoController() override;

    static QString nibName() { return QStringLiteral("PCGalleryPhotoController"); }

    const QString& superClassName() const { return m_superClassName; }
    void setSuperClassName(QString name) { m_superClassName = std::move(name); }
    PCGalleryPhotoControllerDelegate* photoDelegate() const { return m_photoDelegate; }
    void setPhotoDelegate(PCGalleryPhotoControllerDelegate* delegate) { m_photoDelegate = delegate; }
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    // Work due at the next activation: 0 or 1 reload, 3 map states, 2 none.
    int contentType() const { return m_contentType; }
    void setContentType(int type) { m_contentType = type; }
    const PCGalleryContentPtr& selectedContent() const { return m_selectedContent; }
    const QString& selectPicIndexPath() const { return m_selectPicIndexPath; }
    int selectPicIndex() const { return m_selectPicIndex; }
    bool isImageDirty() const { return m_isImageDirty; }
    bool userTryDirty() const { return m_userTryDirty; }
    bool isLoading() const;
    bool stopLoading() const { return m_stopLoading.load(); }

    // --- Loading and the strip ----------------------------------------------------
    // -1 shows item 0.
    void loadContents(PCGalleryContentList contents, qsizetype index);
    void updateContents(PCGalleryContentList contents);
    // The kept list (the one the page was opened with).
    const PCGalleryContentList& contents() const { return m_backArray; }
    const PCGalleryContentList& backArray() const { return m_backArray; }
    // The strip's items and its selection.
    PCGalleryContentList arrangedObjects() const;
    std::set<qint64> selectionIndexes() const;
    void setSelectionIndexes(const std::set<qint64>& indexes);
    qsizetype index() const;
    void selectIndex(qint64 index);
    void next();
    void previous();
    // The strip's keys; true when the page took the key.
    bool collectionViewKeyDown(const QKeyEvent& event);
    void updateButn(qint64 index);
    void stopQueryThread();
    void slideshow();
    void undo();

    // --- The viewer and the details -----------------------------------------------
    void setImage(std::shared_ptr<PPImage> image);
    void updateImage(const QString& path);
    void updateRes();
    void updateSize(const QString& path);
    void updateDetail();
    void detailAction();
    void closeDetail();

    // --- Editing and saving --------------------------------------------------------
    void rotateLeftAction();
    void rotateRightAction();
    void cropAction();
    void cropRatio();
    void applyCrop();
    void cancelCrop();
    void checkDirtyImage();
    // The photo background view shown or about to hide.
    void photoCheckDirtyImage() { checkDirtyImage(); }
    void ShowView();
    void ViewWillHidden();
    // The photo written over its file in its own format; false (logged and
    // shown) when the file or the store could not be updated.
    bool saveImage(PPImage* image);
    // In burst mode: a saved cover gives the other shots its new date, a
    // saved shot that is not the cover gets its old date back. Update
    // records of the shots changed are added to updatedArray.
    void processModifyBurst(const QString& path, QList<std::shared_ptr<PCUpdateMedia>>& updatedArray,
                            const std::optional<QDateTime>& oldDate);

    // Library changes (PCUpdateMedia records) merged into the strip and the
    // kept list; the selected item stays selected where it is still shown.
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;

    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override;

    // --- Bursts ----------------------------------------------------------------------
    bool isBurstFiles() const { return m_isBurstFiles; }
    quint64 backIndex() const { return m_backIndex; }
    void onBurstAction();
    void onCloseAction();
    void expandBurstFiles();
    void closeBurstFiles();
    // The shots of one burst in the strip; the kept list stays.
    void loadContentsBurstFiles(PCGalleryContentList shots, qsizetype index);
    void bestShot();
    void doBurstBestShot(qint64 index);
    void changeCover();
    // -1: no new cover.
    void doBurstChangeCover(qint64 index);
    // "oldCover" and "newCover", each "PC_Media_ID" and "PC_Media_Path".
    void changeCoverThread(const QVariantMap& request);

    // --- Highlight (Quova) videos ---------------------------------------------------
    int isQuovaPlaying() const { return m_isQuovaPlaying; }
    PCQuovaVideoController* quovaVideoController() const { return m_quovaVideoController.get(); }
    const std::shared_ptr<PCQUOVAExtractor>& quovaExtractor() const { return m_quovaExtractor; }
    bool hasQuovaTimer() const { return m_quovaTimer != 0; }
    QWidget* quovaButtonWindow() const { return m_quovaButtonWindow; }
    // 0 hidden, 1 shown.
    double quovaButtonAlpha() const { return m_quovaButtonAlpha; }
    void exitQuova();
    void setQuovaButtonWindow();
    void windowDidResize();
    void quovaVideoReplay();
    void quovaVideoPlay();
    void enterQuovaModel(const PCGalleryContentPtr& video);
    void disQuovaTimer();
    void disQuovaViewController();
    void hideQuovaVideoView();
    void saveCurrentQuovaFile();
    void quovaSaveFile();
    // PCQuovaVideoViewControllerDelegate
    void hideEditView() override;
    void showQuovaButton() override;
    void quovaVideoViewRightClick(PCQuovaMovieView* view, QMouseEvent* event) override;

    // --- Deleting, menus and the phone ------------------------------------------------
    void fileDeleteAction();
    void doFileDelete();
    void doFileDelete_inFinderOperation();
    // The selection index before the removal (-1 for none).
    void refreshUI_doneDelect(qint64 index);
    // "mediaUUIDSArray": the selected items' highlight files, else burst
    // shots, else the items themselves.
    QVariantMap selectedEventContentsArray() const;
    // A new menu each time, owned by the caller; a disabled item acts on
    // nothing.
    std::unique_ptr<QMenu> contextMenu();
    QMenu* lastContextMenu() const { return m_lastContextMenu.get(); }
    // Null without a phone that has a storage.
    std::unique_ptr<QMenu> phoneMenu();
    void moveToPhoneAction(const QAction* item);
    void sendToActiveDevice();
    void indicatorAction();
    void showEventMessage();
    // Event groups: a selected item whose file is gone is reported (once at
    // a time) and may be taken out of the library.
    void foundMeidaInFinder(qint64 index);
    void showMessageWhenFileNotFound();
    // PCContentViewPreviewItemDelegate
    void contentViewItemAddToDevice(PCContentViewItemPreview* item) override;
    void contentViewItemRemoveFromDevice(PCContentViewItemPreview* item) override;

    // Controls, for the owner and for tests.
    PPImageView* editingImageView() const { return m_editingImageView; }
    DCCollectionView* imageCollectionView() const { return m_imageCollectionView; }
    PCHoverButton* nextButn() const { return m_nextButn; }
    PCHoverButton* perviousButn() const { return m_perviousButn; }
    PCHoverButton* burstButton() const { return m_burstButton; }
    QAbstractButton* closeButton() const { return m_closeButton; }
    QWidget* detailView() const { return m_detailView; }
    QWidget* cropView() const { return m_cropView; }
    PCComboButton* cropRatioCombo() const { return m_cropRatioCombo; }
    PCStdButton* applyCropButn() const { return m_applyCropButn; }
    PCStdButton* cancelCropButn() const { return m_cancelCropButn; }
    QLabel* detailDateField() const { return m_detailDateField; }
    QLabel* detailNameField() const { return m_detailNameField; }
    QLabel* detailResField() const { return m_detailResField; }
    QLabel* detailSizeField() const { return m_detailSizeField; }
    QLabel* detailFormatField() const { return m_detailFormatField; }

    // PPImageViewContextMenuDelegate: not while cropping.
    void contextMenu(PPImageView* view, QMouseEvent* event) override;
    // DCCollectionViewDelegate
    QSize collectionViewItemSize(DCCollectionView*) override { return {80, 80}; }
    std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*) override;
    void collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index) override;
    void collectionViewSelectionChanged(DCCollectionView*) override;
    // DCCollectionViewOwner
    bool answersInterpretKeyEvents() const override { return true; }
    bool interpretKeyEvents(const QList<QKeyEvent*>& events) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeNotifications();
    void observeAimed(const char* name, void (PCGalleryPhotoController::*handler)());
    void clearObject();
    void loadContentsInternal(const PCGalleryContentList& contents, qsizetype index);
    void selectionIndexesChanged();
    void reloadStrip();
    void syncStripSelection();
    void scrollStripTo(qint64 index);
    void startCrop();
    void rotate(bool left);
    // The loader's body, on its own thread.
    void startLoader();
    void updateThumbnail(const QList<std::pair<QString, PCGalleryContentPtr>>& items);
    void joinLoader();
    void thumbnailUpdated(const PCGalleryContentPtr& item);
    bool writePhoto(const QImage& picture, const QString& path);
    void popUpContextMenu(QMouseEvent* event);
    // The send and remove lists of one item: its shots, else its highlight
    // files, else itself.
    void phoneListsOf(const PCGalleryContentPtr& item, QStringList& mediaIDs, QList<PCGalleryContentPtr>& items) const;
    void sendSelected(const QStringList& mediaIDs, const QList<PCGalleryContentPtr>& items);
    void removeSelected(const QStringList& mediaIDs, const QList<PCGalleryContentPtr>& items);
    bool isEventGroup() const;
    void selectStripItem(const PCGalleryContentPtr& item);
    void later(std::function<void()> call);
    void setQuovaButtonAlpha(double alpha);
    // The button's y-up frame in its host window.
    QRectF quovaButtonFrame();

    QString m_superClassName;
    PCGalleryPhotoControllerDelegate* m_photoDelegate = nullptr;
    PCGroupContentPtr m_groupContent;
    bool m_disableSelectionTrack = false;
    bool m_isBurstFiles = false;
    PCGalleryContentList m_backArray;
    quint64 m_backIndex = 0;
    std::unique_ptr<PCContentsArrayController> m_imageArrayController;
    bool m_syncingStrip = false;
    bool m_isImageDirty = false;
    std::unique_ptr<PCGallerySlideshow> m_gallerySlideshow;
    PCGalleryContentPtr m_selectedContent;
    QString m_selectPicIndexPath;
    int m_selectPicIndex = -1;
    bool m_isBurstSelected = false;
    bool m_userTryDirty = false;
    bool m_isShowSaveChange = false;
    int m_isQuovaPlaying = 0;
    int m_contentType = 0;
    bool m_fileNotFound = false;
    // The shot last made the cover because its burst had none.
    QString m_autoCoverID;

    std::shared_ptr<PCQuovaVideoController> m_quovaVideoController;
    std::shared_ptr<PCQUOVAExtractor> m_quovaExtractor;
    std::shared_ptr<OBLClock> m_quovaTimerClock;
    OBLClock::TimerId m_quovaTimer = 0;
    QPointer<QWidget> m_quovaButtonWindow;
    double m_quovaButtonAlpha = 0;
    QPointer<QWidget> m_watchedWindow;
    std::unique_ptr<QMenu> m_lastContextMenu;

    PPImageView* m_editingImageView = nullptr;
    // The viewer when nothing can draw it (see loadView).
    std::unique_ptr<PPImageView> m_detachedImageView;
    DCCollectionView* m_imageCollectionView = nullptr;
    PCHoverButton* m_nextButn = nullptr;
    PCHoverButton* m_perviousButn = nullptr;
    PCHoverButton* m_burstButton = nullptr;
    QAbstractButton* m_closeButton = nullptr;
    QWidget* m_detailView = nullptr;
    QLabel* m_detailDateField = nullptr;
    QLabel* m_detailNameField = nullptr;
    QLabel* m_detailResField = nullptr;
    QLabel* m_detailSizeField = nullptr;
    QLabel* m_detailFormatField = nullptr;
    QWidget* m_cropView = nullptr;
    PCComboButton* m_cropRatioCombo = nullptr;
    PCStdButton* m_applyCropButn = nullptr;
    PCStdButton* m_cancelCropButn = nullptr;
    PCGalleryContentList m_shownItems;

    QList<OBLNotificationCenter::ObserverId> m_observers;

    std::atomic<bool> m_stopLoading{false};
    mutable std::mutex m_conditionLock;
    std::condition_variable m_condition;
    bool m_isLoading = false;
    std::thread m_loader;
    // Declared last: gone first, so no hop outlives what it touches.
    OBLMainThreadHops m_hops;
};
