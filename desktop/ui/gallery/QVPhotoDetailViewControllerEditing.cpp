// The detail page's photo edits: a working copy of the shown photo or burst
// shot in the image editor, turned by quarter turns through the rotate tool
// and cropped through the crop tool, written back when the edit is closed.
#include "QVPhotoDetailViewController.h"

#include "QVPhotoDetailSupport.h"

#include "DCEditableImage.h"
#include "DCImageCropTool.h"
#include "DCImageEditViewController.h"
#include "DCImageRotateTool.h"
#include "PCCoreDataMgr.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "QVGalleryInfoViewController.h"
#include "QVImageView.h"
#include "QVMouseTrackingView.h"
#include "QVPVMediaContent.h"
#include "QVPageShell.h"
#include "QVPhotoCropViewController.h"
#include "VLPredicate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QVGalleryInfoViewController* detailActiveInfoPane()
{
    return QVPageShell::shared()->activeGalleryInfoPane();
}

// The save copy put in place of the working copy by one rename, so that a
// failure keeps the previous working copy whole.
bool detailReplaceWorkingCopy(const QString& saveCopy, const QString& workingCopy)
{
    if (!QFileInfo::exists(saveCopy))
        return false;
    if (::rename(QFile::encodeName(saveCopy).constData(), QFile::encodeName(workingCopy).constData()) == 0)
        return true;
    PCLogControl::outputLog("QVPhotoDetailViewController could not replace %s: %s", qPrintable(workingCopy),
                            std::strerror(errno));
    QFile::remove(saveCopy);
    return false;
}

} // namespace

QString QVPhotoDetailViewController::editingImgDir() const
{
    // The caches location is already the application's own folder.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/EditingImage");
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

QString QVPhotoDetailViewController::tmpEditingImgPath() const
{
    return QStringLiteral("%1/tmpEditingImg.%2").arg(editingImgDir(), m_editingImgExtension);
}

QString QVPhotoDetailViewController::tmpEditingImgSavePath() const
{
    return QStringLiteral("%1/tmpSaveEditingImg.%2").arg(editingImgDir(), m_editingImgExtension);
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
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (m_imageEditing || !current || !current->portrait() || !isViewLoaded())
        return false;
    m_imgView->hide();
    m_imageEditorView->show();

    const QString chosen = burstMediaFileUUID();
    PCMediaFilePtr file = current->portrait();
    if (!chosen.isEmpty()) {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
            store->getManagedObjectContextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), chosen));
        if (found.size() != 1)
            return false;
        file = found.first();
    }
    const QString path = file->mediaPath().value_or(QString());
    m_editingImgExtension = QFileInfo(path).suffix();
    const QString workingCopy = tmpEditingImgPath();
    QFile::remove(workingCopy);
    // Editing another photo's leftover working copy would write it over this
    // one: without a copy there is no edit.
    if (path.isEmpty() || !QFile::copy(path, workingCopy)) {
        PCLogControl::outputLog("QVPhotoDetailViewController could not copy %s for editing", qPrintable(path));
        return false;
    }
    if (!m_imageEditorVC) {
        m_imageEditorVC = OBLViewController::make<DCImageEditViewController>(QStringLiteral("DCImageEditViewController"));
        m_imageEditorVC->addImageEditViewToView(m_imageEditorView);
    }
    m_workingCopyEdited = false;
    resetCurrentImage();
    m_totalRotateAngle = 0;
    m_editingImgUUID = chosen.isEmpty() ? file->mediaID().value_or(QString()) : chosen;
    m_imageEditing = true;
    return true;
}

void QVPhotoDetailViewController::resetCurrentImage()
{
    if (!m_imageEditorVC)
        return;
    m_editingImg = DCEditableImage::initWithURL(QUrl::fromLocalFile(tmpEditingImgPath()));
    m_imageEditorVC->resetCurrentImage(m_editingImg);
    m_imageEditorVC->addEditTool(DCImageEditTool::initWithEditableImage<DCImageRotateTool>(m_editingImg));
    m_imageEditorVC->addEditTool(DCImageEditTool::initWithEditableImage<DCImageCropTool>(m_editingImg));
    m_imageEditorVC->fitin();
    m_rotateAngle = 0;
}

bool QVPhotoDetailViewController::rotateBy(qint64 degrees)
{
    if (!m_imageEditing)
        loadImage4Edit();
    m_rotateAngle += degrees;
    m_totalRotateAngle += degrees;
    if (m_imageEditorVC) {
        const DCImageEditTool* active = m_imageEditorVC->activeEditTool();
        if (!active || active->metaObject() != &DCImageRotateTool::staticMetaObject)
            m_imageEditorVC->activeEditToolByClass<DCImageRotateTool>();
        if (auto* rotate = dynamic_cast<DCImageRotateTool*>(m_imageEditorVC->activeEditTool()))
            rotate->setRotation(double(m_rotateAngle));
        m_imageEditorVC->fitin();
    }
    m_imageRotated = true;
    return true;
}

bool QVPhotoDetailViewController::editorHoldsTurn() const
{
    if (!m_imageEditorVC)
        return false;
    const auto tool = m_imageEditorVC->editToolDict().value(
        DCImageEditTool::getImageEditToolGUID(&DCImageRotateTool::staticMetaObject));
    return tool && tool->isEdited();
}

bool QVPhotoDetailViewController::rotateLeft()
{
    return rotateBy(-90);
}

bool QVPhotoDetailViewController::rotateRight()
{
    return rotateBy(90);
}

bool QVPhotoDetailViewController::beginCrop()
{
    QVGalleryInfoViewController* info = detailActiveInfoPane();
    if (!m_imageEditorView || !info)
        return false;
    if (!m_imageEditing)
        loadImage4Edit();
    if (!m_imageEditorVC)
        return false;
    m_imageCropping = true;
    setEnableImageCrop(false);
    if (m_imageRotated) {
        // The turn goes into the working copy, so that the crop is drawn on
        // the picture as it will be saved. The editor writes only while a
        // tool holds a turn made since the last reload.
        const QString saveCopy = tmpEditingImgSavePath();
        if (m_imageEditorVC->saveEditableImageWithAlarm(false, QUrl::fromLocalFile(saveCopy), QString())
            && detailReplaceWorkingCopy(saveCopy, tmpEditingImgPath()))
            m_workingCopyEdited = true;
    }
    resetCurrentImage();
    m_imageEditorVC->activeEditToolByClass<DCImageCropTool>();
    if (auto* crop = dynamic_cast<DCImageCropTool*>(m_imageEditorVC->activeEditTool()))
        crop->resetCropType(DCImageCropTool::cropFree);
    listenToCropDialog(info->cropVC().get());
    info->beginCrop();
    if (m_prevBtn) {
        m_prevBtn->hide();
        m_nextBtn->hide();
    }
    if (m_mouseTrackingView)
        m_mouseTrackingView->hide();
    return true;
}

bool QVPhotoDetailViewController::applyCrop()
{
    if (!m_imageEditorView || !m_imageEditing || !m_imageEditorVC)
        return false;
    auto* crop = dynamic_cast<DCImageCropTool*>(m_imageEditorVC->activeEditTool());
    if (!crop)
        return false;
    if (crop->isEdited()) {
        const QString saveCopy = tmpEditingImgSavePath();
        // A crop that cannot be written keeps the working copy as it was;
        // the edit goes on without it.
        if (m_imageEditorVC->saveCropEditableImageWithAlarm(false, QUrl::fromLocalFile(saveCopy), QString())
            && detailReplaceWorkingCopy(saveCopy, tmpEditingImgPath())) {
            resetCurrentImage();
            m_imageCropped = true;
            m_workingCopyEdited = true;
        } else {
            PCLogControl::outputLog("QVPhotoDetailViewController could not keep the crop of %s",
                                    qPrintable(tmpEditingImgPath()));
            m_imageEditorVC->activeEditToolByClass(nullptr);
        }
    } else {
        m_imageEditorVC->activeEditToolByClass(nullptr);
    }
    return finishCrop();
}

bool QVPhotoDetailViewController::cancelCrop()
{
    if (!m_imageEditorView || !m_imageEditing)
        return false;
    resetCurrentImage();
    if (!m_imageCropped && !m_imageRotated) {
        m_imageEditing = false;
        m_editingImgUUID.clear();
    }
    return finishCrop();
}

void QVPhotoDetailViewController::listenToCropDialog(QVPhotoCropViewController* dialog)
{
    if (!dialog || m_cropDialog == dialog)
        return;
    if (m_cropDialog)
        m_cropDialog->disconnect(this);
    m_cropDialog = dialog;
    // Only the page that runs a crop acts on the dialog.
    connect(dialog, &QVPhotoCropViewController::cropRatioChosen, this, [this](qint64 type) {
        if (m_imageCropping)
            cropRatioChosen(type);
    });
    connect(dialog, &QVPhotoCropViewController::applyCropRequested, this, [this] {
        if (m_imageCropping)
            applyCrop();
    });
    connect(dialog, &QVPhotoCropViewController::cancelCropRequested, this, [this] {
        if (m_imageCropping)
            cancelCrop();
    });
}

void QVPhotoDetailViewController::cropRatioChosen(qint64 type)
{
    if (!m_imageEditorView || !m_imageEditorVC)
        return;
    DCImageEditTool* active = m_imageEditorVC->activeEditTool();
    if (!active || active->metaObject() != &DCImageCropTool::staticMetaObject)
        return;
    static_cast<DCImageCropTool*>(active)->resetCropType(int(type));
    m_imageEditorVC->refresh();
}

// The pane leaves its crop mode and hands back to the page. Should the
// navigation no longer show the pane, the page ends its crop all the same,
// so that no page stays without its buttons; the answer is still NO.
bool QVPhotoDetailViewController::finishCrop()
{
    QVGalleryInfoViewController* info = detailActiveInfoPane();
    if (info) {
        if (!info->endCrop())
            endCrop();
        return true;
    }
    endCrop();
    return false;
}

bool QVPhotoDetailViewController::endCrop()
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    m_imageCropping = false;
    updatePrevNextButtons();
    if (m_mouseTrackingView)
        m_mouseTrackingView->show();
    setEnableImageCrop(true);
    // A phone that went while cropping kept its buttons until now.
    QVPageShell::shared()->configureListForGalleryCheckDevice();
    return true;
}
