// The detail page's photo edits: a working copy of the shown photo or burst
// shot, turned by quarter turns or cropped in the image editor, written back
// when the edit is closed.
#include "QVPhotoDetailViewController.h"

#include "QVPhotoDetailSupport.h"

#include "DCImageEditViewController.h"
#include "OBLError.h"
#include "PCLogControl.h"
#include "PCHoverButton.h"
#include "PCMediaFile.h"
#include "PCCoreDataMgr.h"
#include "QVGalleryInfoViewController.h"
#include "QVImageView.h"
#include "QVMouseTrackingView.h"
#include "QVNaviActionSplitViewController.h"
#include "QVNaviBackViewController.h"
#include "QVPVMediaContent.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>


namespace {

QVGalleryInfoViewController* detailActiveInfoPane()
{
    const auto back = std::dynamic_pointer_cast<QVNaviBackViewController>(
        QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController()->centerVC());
    return back ? dynamic_cast<QVGalleryInfoViewController*>(back->activeController()) : nullptr;
}

} // namespace

QString QVPhotoDetailViewController::tmpEditingImgPath() const
{
    // The caches location is already the application's own folder.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/EditingImage");
    return QStringLiteral("%1/tmpEditingImg.%2").arg(folder, m_editingImgExtension);
}

void QVPhotoDetailViewController::doAction4Photo(quint64 tag)
{
    switch (tag) {
    case 4:
        rotateLeft();
        break;
    case 5:
        rotateRight();
        break;
    case 6:
        beginCrop();
        break;
    default:
        break;
    }
}

bool QVPhotoDetailViewController::loadImage4Edit()
{
    if (m_imageEditing)
        return true;
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (!current || !isViewLoaded())
        return false;
    const QString chosen = burstMediaFileUUID();
    PCMediaFilePtr file = current->portrait();
    if (!chosen.isEmpty()) {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
            store->getManagedObjectContextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), chosen));
        file = found.size() == 1 ? found.first() : nullptr;
    }
    const QString path = file ? file->mediaPath().value_or(QString()) : QString();
    if (path.isEmpty())
        return false;
    m_editingImgExtension = QFileInfo(path).suffix();
    const QString workingCopy = tmpEditingImgPath();
    QDir().mkpath(QFileInfo(workingCopy).path());
    QFile::remove(workingCopy);
    if (!QFile::copy(path, workingCopy)) {
        PCLogControl::outputLog("QVPhotoDetailViewController could not copy %s for editing", qPrintable(path));
        return false;
    }
    if (!m_imageEditorVC)
        m_imageEditorVC = std::make_unique<DCImageEditViewController>(m_imageEditorView);
    OBLError error;
    if (!m_imageEditorVC->loadImage(workingCopy, &error))
        return false;
    m_editingImgUUID = file->mediaID().value_or(QString());
    m_imageEditing = true;
    m_totalRotateAngle = 0;
    m_imgView->hide();
    m_imageEditorView->show();
    return true;
}

void QVPhotoDetailViewController::rotateLeft()
{
    if (!loadImage4Edit())
        return;
    m_rotateAngle = -90;
    m_totalRotateAngle += m_rotateAngle;
    m_imageEditorVC->rotate(int(m_rotateAngle));
    m_imageRotated = true;
}

void QVPhotoDetailViewController::rotateRight()
{
    if (!loadImage4Edit())
        return;
    m_rotateAngle = 90;
    m_totalRotateAngle += m_rotateAngle;
    m_imageEditorVC->rotate(int(m_rotateAngle));
    m_imageRotated = true;
}

void QVPhotoDetailViewController::beginCrop()
{
    QVGalleryInfoViewController* info = detailActiveInfoPane();
    if (!info || !loadImage4Edit())
        return;
    m_imageCropping = true;
    setEnableImageCrop(false);
    m_imageEditorVC->beginCrop();
    info->beginCrop();
    if (m_prevBtn) {
        m_prevBtn->hide();
        m_nextBtn->hide();
    }
    if (m_mouseTrackingView)
        m_mouseTrackingView->hide();
}

void QVPhotoDetailViewController::applyCrop()
{
    if (m_imageEditorVC && m_imageEditorVC->isCropping() && m_imageEditorVC->applyCrop()) {
        // The working copy holds the crop from now on; closing the edit
        // copies it over the photo. The crop is written beside the working
        // copy first: the editor takes the metadata from the file it loaded.
        const QString workingCopy = tmpEditingImgPath();
        const QString cropped
            = QFileInfo(workingCopy).path() + QStringLiteral("/tmpEditingImgCrop.") + m_editingImgExtension;
        OBLError error;
        QFile::remove(cropped);
        if (m_imageEditorVC->saveEditableImageWithAlarm(false, cropped, m_editingImgExtension, &error)
            && QFile::remove(workingCopy) && QFile::rename(cropped, workingCopy))
            m_imageCropped = true;
        else
            PCLogControl::outputLog("QVPhotoDetailViewController could not keep the crop: %s",
                                    qPrintable(error.localizedDescription()));
    }
    finishCrop();
}

void QVPhotoDetailViewController::cancelCrop()
{
    if (m_imageEditorVC)
        m_imageEditorVC->cancelCrop();
    if (!m_imageCropped && m_totalRotateAngle % 360 == 0) {
        if (m_imageEditorVC)
            m_imageEditorVC->reset();
        m_imageEditing = false;
        m_editingImgUUID.clear();
        if (m_imageEditorView)
            m_imageEditorView->hide();
    }
    finishCrop();
}

// The pane leaves its crop mode and hands back to the page; the page's own
// end runs in any case, so a pane that does not call back leaves no page
// stuck in the crop.
void QVPhotoDetailViewController::finishCrop()
{
    // The pane calls the page's end itself when it was in its crop mode.
    QVGalleryInfoViewController* info = detailActiveInfoPane();
    if (!info || !info->endCrop())
        endCrop();
}

void QVPhotoDetailViewController::endCrop()
{
    m_imageCropping = false;
    updatePrevNextButtons();
    if (m_mouseTrackingView)
        m_mouseTrackingView->show();
    setEnableImageCrop(true);
    // A phone that went while cropping kept its buttons until now.
    QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController()->configureListForGalleryCheckDevice();
}
