#pragma once
// The information pane that takes the gallery tree's place in the left
// column while a detail page is shown: the shown file's name, date, format,
// resolution and size, each under its caption, and, while the photo detail
// page crops, the crop controls over the whole pane. The detail pages keep
// it current with QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL.
//
// The navigation container switches its areas as navigations, so the pane
// is one too; it has no tree and no search of its own. Main thread only;
// the update notification may come from any thread and is handled on the
// main thread.
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "QVNaviViewController.h"

#include <memory>

class QLabel;
class QVGalleryInfo;
class QVPhotoCropViewController;

class QVGalleryInfoViewController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVGalleryInfoViewController();
    // Takes the crop controls away and stops observing.
    ~QVGalleryInfoViewController() override;

    // YES when the path names an item the pane can show; a path it cannot
    // show goes back to this computer's gallery (recorded for undo).
    bool setViewPath() override;
    void activate() override;
    // Ends cropping.
    void deactivate() override;
    // A phone item's path goes back to this computer's gallery.
    void notifyDeviceVanished(const OBLNotification& notification) override;

    // Fill the pane from the library's record of that media ID, or from the
    // phone gallery's item of that UUID.
    void updateGalleryID(const QString& mediaID);
    void updatePhoneGalleryID(const QString& uuid);
    void updateGalleryNotification(const OBLNotification& notification);

    // Phone items have no format or resolution rows: the size sits right
    // under the date.
    void setIsPhone(bool isPhone);
    bool isPhone() const { return m_isPhone; }

    // The crop controls over the pane, and away again (then the photo
    // detail page restores its own controls). YES when they acted.
    virtual bool beginCrop();
    virtual bool endCrop();

    // Each value field's tool tip is its own text.
    void setToolTipForView();

    // The fields show the record's strings whenever it is replaced.
    const std::shared_ptr<const QVGalleryInfo>& galleryInfo() const { return m_galleryInfo; }
    void setGalleryInfo(std::shared_ptr<const QVGalleryInfo> info);

    const std::shared_ptr<QVPhotoCropViewController>& cropVC() const { return m_cropVC; }

    // The fields (made with the view).
    QLabel* nameLabel();
    QLabel* textCreate();
    QLabel* textFormat();
    QLabel* textResolution();
    QLabel* textSize();
    QLabel* labelCreate();
    QLabel* labelFormat();
    QLabel* labelResolution();
    QLabel* labelSize();

    // The value texts.
    static QString formatOfName(const QString& name);

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGalleryInfo();
    void layoutInfoView();
    void removeCropControls();
    // Back to this computer's gallery, recorded for undo.
    static void resetToLibraryGallery();

    std::shared_ptr<const QVGalleryInfo> m_galleryInfo;
    std::shared_ptr<QVPhotoCropViewController> m_cropVC;
    bool m_isPhone = false;
    bool m_endingCrop = false;
    OBLNotificationCenter::ObserverId m_updateObserver = 0;

    // The view's widgets, which the view owns.
    QWidget* m_infoView = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_textCreate = nullptr;
    QLabel* m_textFormat = nullptr;
    QLabel* m_textResolution = nullptr;
    QLabel* m_textSize = nullptr;
    QLabel* m_labelCreate = nullptr;
    QLabel* m_labelFormat = nullptr;
    QLabel* m_labelResolution = nullptr;
    QLabel* m_labelSize = nullptr;

    OBLMainThreadHops m_hops;
};
