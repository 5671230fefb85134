#pragma once
// One photo of the connected phone's gallery at a large size, with its
// position in the phone gallery's list ("3/17"), previous and next (wrapping)
// through the list's photos, and Delete, which deletes the shown photo from
// the phone. It works from the shared data source's items only: it shows an
// item's thumbnail, asking the loader for one it lacks, and copies no file.
// Main thread; the list, the index and the shown item under the page's lock.
#include "OBLViewController.h"
#include "PCHoverButton.h"
#include "QVImageView.h"
#include "QVPhoneViewGalleryContent.h"
#include "QVTableViewDataSoure.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QLabel;
class QVGalleryPhoneViewDataSource;

class QVPhonePhotoDetailViewController : public OBLViewController, public QVTableViewDataSourceObserver
{
    Q_OBJECT
public:
    // Both needed: made with a null one, the page has no data source and
    // shows nothing.
    QVPhonePhotoDetailViewController(std::shared_ptr<QVGalleryPhoneViewDataSource> dataSource, QString contentUUID);
    ~QVPhonePhotoDetailViewController() override;

    const std::shared_ptr<QVGalleryPhoneViewDataSource>& dataSource() const { return m_dataSource; }
    const QString& contentUUID() const { return m_contentUUID; }
    QVPhoneViewGalleryContentPtr mediaContent() const;
    QList<QVPhoneViewGalleryContentPtr> mediaContentAry() const;
    quint64 index() const;
    QLabel* nameLabel() const { return m_nameLabel; }
    PCHoverButton* prevBtn() const { return m_prevBtn; }
    PCHoverButton* nextBtn() const { return m_nextBtn; }
    QVImageView* imgView() const { return m_imgView; }

    // True while a usable phone is connected; otherwise the page leaves.
    bool setViewPath() override;
    void tapPrev();
    void tapNext();
    // Tag 0 deletes the shown photo from the phone.
    void doAction(quint64 actionCode) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;
    void viewCtrlWillDisappear() override;

    void reloadMediaContents();
    void loadContentsViews();
    void thumbnailLoaded(const OBLNotification& notification);

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void reloadForDelete();
    void updateButtons();
    static void updateInfoVCWithMediaFileUUID(const QString& uuid);
    static void addMediaSelectionCenter(const QVPhoneViewGalleryContentPtr& item);
    void viewPathErrorHandle();
    void stopObservingThumbnails();

    const std::shared_ptr<QVGalleryPhoneViewDataSource> m_dataSource;
    const QString m_contentUUID;
    mutable std::mutex m_lock;
    QList<QVPhoneViewGalleryContentPtr> m_mediaContentAry;
    QVPhoneViewGalleryContentPtr m_mediaContent;
    quint64 m_index = 0;

    QPointer<QWidget> m_actionBarView;
    QPointer<QWidget> m_mediaView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QVImageView> m_imgView;
    QPointer<PCHoverButton> m_prevBtn;
    QPointer<PCHoverButton> m_nextBtn;
    quint64 m_thumbnailObserver = 0;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
