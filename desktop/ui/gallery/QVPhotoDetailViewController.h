#pragma once
// The detail page of one photo, burst or highlight video of an album or an
// event; the data source is the grid it was opened from. It pages through
// the grid's entries (plain videos left out), plays a highlight video once
// and holds it on its cover frame, manages a burst's shots, and writes a
// rotated or cropped photo back into its file.
//
// Threads: everything runs on the main thread. The data source reports from
// its query thread; the page takes those reports to the main thread before
// it reads the data source, so the paging list, the selection and the views
// change there only. The list and the current entry are still read under the
// page's lock, since the action column may ask for them from elsewhere.
#include "OBLViewController.h"
#include "QVCollectionViewDataSource.h"
#include "QVKeyboardTrackingViewDelegate.h"
#include "QVMouseTrackingViewDelegate.h"
#include "QVQuovaPlayerViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class DCEditableImage;
class DCImageEditViewController;
class PCHoverButton;
class PCPopupMenu;
class PCQUOVAExtractor;
class QLabel;
class QVImageView;
class QVKeyboardTrackingView;
class QVMoviePlayerPort;
class QVMouseTrackingView;
class QVPVMediaContent;
class QVPhotoCropViewController;
class QVQUOVAQTMovieView;
class QTimer;

class QVPhotoDetailViewController : public OBLViewController,
                                    public QVQuovaPlayerViewControllerDelegate,
                                    public QVCollectionViewDataSourceObserver,
                                    public QVMouseTrackingViewDelegate,
                                    public QVKeyboardTrackingViewDelegate
{
    Q_OBJECT
    // Observed by the action column's buttons.
    Q_PROPERTY(bool isEnableImageCrop READ isEnableImageCrop WRITE setEnableImageCrop NOTIFY isEnableImageCropChanged)
    Q_PROPERTY(bool isQUOVASaveFrameEnable READ isQUOVASaveFrameEnable WRITE setQUOVASaveFrameEnable NOTIFY
                   isQUOVASaveFrameEnableChanged)
    Q_PROPERTY(bool isQUOVADeleteEnable READ isQUOVADeleteEnable WRITE setQUOVADeleteEnable NOTIFY
                   isQUOVADeleteEnableChanged)
public:
    // The routing never passes a null entry; a page made with one shows
    // nothing and leaves through the view path at its first rebuild.
    QVPhotoDetailViewController(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                std::shared_ptr<QVPVMediaContent> mediaContent);
    ~QVPhotoDetailViewController() override;

    // Copies taken under the page's lock.
    std::shared_ptr<QVCollectionViewDataSource> dataSource() const;
    std::shared_ptr<QVPVMediaContent> mediaContent() const;
    QList<std::shared_ptr<QVPVMediaContent>> mediaContentAry() const;
    quint64 index() const;

    // YES while the crop tool is active.
    bool isImageCropping() const { return m_imageCropping; }
    void setImageCropping(bool cropping) { m_imageCropping = cropping; }
    bool isImageEditing() const { return m_imageEditing; }
    bool isImageCropped() const { return m_imageCropped; }
    bool isImageRatated() const { return m_imageRotated; }
    qint64 rotateAngle() const { return m_rotateAngle; }
    qint64 totalRotateAngle() const { return m_totalRotateAngle; }
    QString editingImgUUID() const { return m_editingImgUUID; }
    DCImageEditViewController* imageEditorVC() const { return m_imageEditorVC.get(); }
    const std::shared_ptr<DCEditableImage>& editingImg() const { return m_editingImg; }
    QString editingImgExtension() const { return m_editingImgExtension; }
    // The editing folder "<caches>/<bundle id>/EditingImage", made when
    // missing; in it the working copy "tmpEditingImg.<ext>" and the save
    // copy "tmpSaveEditingImg.<ext>" the editor's saves go to first.
    QString editingImgDir() const;
    QString tmpEditingImgPath() const;
    QString tmpEditingImgSavePath() const;

    bool isEnableImageCrop() const { return m_enableImageCrop; }
    void setEnableImageCrop(bool enable);
    bool isQUOVASaveFrameEnable() const { return m_quovaSaveFrameEnable; }
    void setQUOVASaveFrameEnable(bool enable);
    bool isQUOVADeleteEnable() const { return m_quovaDeleteEnable; }
    void setQUOVADeleteEnable(bool enable);

    // The burst member chosen in the strip; empty while the cover shows.
    QString burstMediaFileUUID() const;
    bool allowReplayQuova() const { return m_allowReplayQuova; }
    bool isSeek() const { return m_isSeek; }
    double movieDuration() const { return m_movieDuration; }
    QVMoviePlayerPort* movie() const { return m_movie.get(); }
    PCQUOVAExtractor* quovaExtractor() const { return m_quovaExtractor.get(); }
    QVQuovaPlayerViewController* quovaPlayVC() const { return m_quovaPlayVC.data(); }
    bool isMovieTimerRunning() const;

    // The page's views, for the action column and tests.
    QLabel* nameLabel() const { return m_nameLabel; }
    QVImageView* imgView() const { return m_imgView; }
    PCHoverButton* prevBtn() const { return m_prevBtn; }
    PCHoverButton* nextBtn() const { return m_nextBtn; }
    QVQUOVAQTMovieView* quovaMovie() const { return m_quovaMovie; }
    QWidget* imageEditorView() const { return m_imageEditorView; }
    QVMouseTrackingView* mouseTrackingView() const { return m_mouseTrackingView; }
    QVKeyboardTrackingView* mediaView() const { return m_mediaView; }

    // Showing and paging.
    bool reloadMediaContents();
    void loadContentsViews();
    void tapPrev();
    void tapNext();
    void viewPathErrorHandle();
    void addMediaSelectionCenter(const std::shared_ptr<QVPVMediaContent>& entry);
    void checkDeviceIndicatir();
    void reloadCustomImage();
    void stopReloadCustomImage();
    void reloadCustomImageForPhotoAndBurstWhenResize();
    void detailViewDidResize();
    // Null while the crop tool is active.
    std::unique_ptr<PCPopupMenu> contextMenu();

    // The data source's reports, from its query thread.
    void queryStarted(QVCollectionViewDataSource*) override {}
    void queryResultUpdated(QVCollectionViewDataSource*) override {}
    void queryEnded(QVCollectionViewDataSource* source) override;
    void queryCanceled(QVCollectionViewDataSource* source) override;

    void notifyGalleryRefreshed(const OBLNotification& notification) override;
    void notifyMediaRefreshed(const OBLNotification& notification) override;
    void notifyMakeEventDone(const OBLNotification& notification) override;
    void notifyUpdateAllMediasMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePartialMapStatus(const OBLNotification& notification) override;
    void notifyUpdateAllEventMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePartialEventMapStatus(const OBLNotification& notification) override;

    void viewCtrlWillDisappear() override;

    bool interpretKeyEvents(const QList<QKeyEvent*>& events) override;
    void mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event) override;

    // Actions.
    void doAction(quint64 actionCode) override;
    void removeFromDisk();
    void doActionInGaleryAlbum(quint64 flag);
    void doActionInGaleryTimeline(quint64 flag);
    void removeInGalleryAlbum();
    void removeInGalleryTimeline();
    void mediaContentAddToDevice();
    void mediaContentRemoveFromDevice();
    bool saveEditingImageWithDialogBox(bool withDialog, bool reloadView);

    // Highlight-video playback.
    void playQuovaVideoCover();
    void playQuovaVideo();
    bool openMovie(const QString& path);
    int handleLoadStateChanged();
    void movieTime();
    void movieDidEnd();
    void reloadToCoverIndex();
    void seekQuovaIndex(qint64 index);
    qint64 currentIndex(double fraction);
    void reloadView(double fraction);
    void stopMovie();
    void clearMovie();
    void clearMovieTimer();
    void stopPlayQuovaVideo();
    bool saveQuovaFile();
    void replay(QVQuovaPlayerViewController* controls) override;
    void mute(QVQuovaPlayerViewController* controls) override;
    void volume(QVQuovaPlayerViewController* controls, double value) override;
    void seek(QVQuovaPlayerViewController* controls, double value) override;

    // Bursts.
    void showBurst();
    void stopShowBurst();
    // Called by the burst strip's clicks, by name.
    Q_INVOKABLE void showBurstMediaFile(const QString& mediaID);
    void resetBestShot();
    void changeCover();
    void deleteSingleBurstFile();
    void changeCoverForDelete();

    // Editing.
    void doAction4Photo(quint64 tag);
    void doAction4Burst(quint64 tag);
    void doAction4QUOVA(quint64 tag);
    bool loadImage4Edit();
    // Reloads the editor from the working copy, with a new rotate and crop
    // tool, none of them active.
    void resetCurrentImage();
    bool rotateLeft();
    bool rotateRight();
    bool beginCrop();
    // The crop dialog's buttons, by name.
    Q_INVOKABLE bool applyCrop();
    Q_INVOKABLE bool cancelCrop();
    // Called by the information pane when it leaves its crop mode, by name.
    Q_INVOKABLE bool endCrop();

signals:
    void isEnableImageCropChanged(bool enable);
    void isQUOVASaveFrameEnableChanged(bool enable);
    void isQUOVADeleteEnableChanged(bool enable);

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    bool reloadMediaContentsLocked();
    void afterQueryResult(bool canceled);
    void setCurrent(std::shared_ptr<QVPVMediaContent> entry, quint64 index);
    void page(int step);
    void updatePrevNextButtons();
    void updateTitle();
    void postUpdateGalleryDetail(const QString& mediaID) const;
    // 1 for a library album (key "4" before any "32768"), else 0.
    int mapType() const;
    int mapStatusOfEntry(const std::shared_ptr<QVPVMediaContent>& entry) const;
    bool isEventDataSource() const;
    bool isAlbumDataSource() const;
    bool isBurstEntry() const;
    void rebaseOnAutoEvent(const std::shared_ptr<QVPVMediaContent>& lost);
    void sendOrRemove(bool send);
    void afterDelay(std::function<void()> call);
    bool finishCrop();
    bool rotateBy(qint64 degrees);
    // The crop dialog's choices reach the page that runs the crop.
    void listenToCropDialog(QVPhotoCropViewController* dialog);
    void cropRatioChosen(qint64 type);
    // The rotate tool holds a turn the working copy does not.
    bool editorHoldsTurn() const;
    void showPoster();

    // The bottom pane's parts, in one place each.
    void showBottomPane(int pane);
    void hideBottomPane();
    QVQuovaPlayerViewController* bottomQuovaPlayer();
    void handBurstToPreview(const std::shared_ptr<QVPVMediaContent>& entry, int selectIndex);

    mutable std::recursive_mutex m_lock; // the list, the entry, the index, the data source
    std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    std::shared_ptr<QVPVMediaContent> m_mediaContent;
    QList<std::shared_ptr<QVPVMediaContent>> m_mediaContentAry;
    quint64 m_index = 0;
    bool m_listBuilt = false;
    QString m_burstMediaFileUUID;
    bool m_needReloadBurst = false;
    bool m_inBurstBestShot = false;

    // Highlight-video playback.
    std::unique_ptr<QVMoviePlayerPort> m_movie;
    std::unique_ptr<PCQUOVAExtractor> m_quovaExtractor;
    QPointer<QVQuovaPlayerViewController> m_quovaPlayVC;
    QTimer* m_movieTimer = nullptr;
    double m_movieDuration = 0;
    bool m_isSeek = false;
    bool m_allowReplayQuova = true;

    // Editing.
    std::shared_ptr<DCImageEditViewController> m_imageEditorVC;
    std::shared_ptr<DCEditableImage> m_editingImg;
    QPointer<QVPhotoCropViewController> m_cropDialog;
    qint64 m_rotateAngle = 0;
    qint64 m_totalRotateAngle = 0;
    bool m_imageEditing = false;
    bool m_imageCropping = false;
    bool m_imageCropped = false;
    bool m_imageRotated = false;
    // The working copy holds an edit of its own: a crop, or a turn written
    // into it when a crop began.
    bool m_workingCopyEdited = false;
    QString m_editingImgUUID;
    QString m_editingImgExtension;

    bool m_enableImageCrop = true;
    bool m_quovaSaveFrameEnable = false;
    bool m_quovaDeleteEnable = false;

    QLabel* m_nameLabel = nullptr;
    QVImageView* m_imgView = nullptr;
    PCHoverButton* m_prevBtn = nullptr;
    PCHoverButton* m_nextBtn = nullptr;
    QVQUOVAQTMovieView* m_quovaMovie = nullptr;
    QVMouseTrackingView* m_mouseTrackingView = nullptr;
    QVKeyboardTrackingView* m_mediaView = nullptr;
    QWidget* m_imageEditorView = nullptr;
    bool m_observingResize = false;

    // Work queued for later is dropped once the page has gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
