#pragma once
// The image editor: one editable image on a white canvas under its view
// transform, with the active tool's overlay on top. It keeps the tools by
// their class's name, makes one of them active, hands it the canvas's
// events, fits the image to the canvas (or, with scale type 1, keeps the
// transform as set, pans and zooms when allowed), fills six information
// fields, applies the values the tools report and saves through a step the
// caller chooses. It has no undo.
//
// The canvas is a DCImageEditView in y-up points; its picture is a scaled
// copy of the image drawn once per view transform and canvas size, so that
// a drag over a large photo repaints only the overlay on top of it. Saves
// render from the full image.
#include "DCImageEditTool.h"
#include "DCImageEditView.h"
#include "OBLViewController.h"

#include <QImage>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class DCEditableImage;
class DCImageEditViewController;
class OBLNotification;
class QLabel;

class DCImageEditVCSavingDelegate
{
public:
    // Asked before a save made with the alarm flag.
    virtual bool imageEditViewControllerCanSaveImage(DCImageEditViewController* controller, DCEditableImage* image,
                                                     const QUrl& toURL, const QString& withUTI) = 0;

protected:
    ~DCImageEditVCSavingDelegate() = default;
};

class DCImageEditViewController : public OBLViewController,
                                  public DCImageEditViewDrawDelegate,
                                  public DCImageEditViewEventReceiver,
                                  public DCImageEditToolActionDelegate
{
    Q_OBJECT
public:
    // Writes image into url as type; the editor's own steps call the image's
    // saveAs or saveCrop.
    using SaveStep = std::function<bool(DCEditableImage& image, const QUrl& url, const QString& type)>;

    // The interface name the page passes ("DCImageEditViewController"); the
    // view is built in code.
    explicit DCImageEditViewController(const QString& nibName = QStringLiteral("DCImageEditViewController"));
    // The last save has the alarm flag and no URL, so it writes only when a
    // saving delegate approves.
    ~DCImageEditViewController() override;

    DCImageEditVCSavingDelegate* savingDelegate() const { return m_savingDelegate; }
    void setSavingDelegate(DCImageEditVCSavingDelegate* delegate) { m_savingDelegate = delegate; }
    const QString& activeEditToolGUID() const { return m_activeEditToolGUID; }
    const QMap<QString, std::shared_ptr<DCImageEditTool>>& editToolDict() const { return m_editToolDict; }
    // 0: the image stays fitted; 1: the transform stays as set.
    int actionType() const { return m_actionType; }
    const std::shared_ptr<DCEditableImage>& currentImg() const { return m_currentImg; }
    bool allowDragImage() const { return m_allowDragImage; }
    void setAllowDragImage(bool allow) { m_allowDragImage = allow; }
    bool allowZoomImage() const { return m_allowZoomImage; }
    void setAllowZoomImage(bool allow) { m_allowZoomImage = allow; }
    bool canDragImage() const { return m_canDragImage; }

    // The canvas and the six information fields (the view is made first).
    DCImageEditView* canvas();
    QLabel* imageEditToolDescriptionTextField();
    QLabel* zoomDescriptionTextField();
    QLabel* rotationDescriptionTextField();
    QLabel* cropDescriptionTextField();
    QLabel* imageURLTextField();
    QLabel* imageEditedSizeTextField();

    // Set-up and the tool registry.
    void addImageEditViewToView(QWidget* host);
    void viewCtrlWillAppear() override;
    void viewCtrlWillDisappear() override;
    void resetCurrentImage(std::shared_ptr<DCEditableImage> image);
    void resetScaleType(int type);
    bool addEditTool(std::shared_ptr<DCImageEditTool> tool);
    // Null: no tool active.
    bool activeEditToolByClass(const QMetaObject* toolClass);
    template<class Tool>
    bool activeEditToolByClass()
    {
        return activeEditToolByClass(&Tool::staticMetaObject);
    }
    DCImageEditTool* activeEditTool() const;
    void cleanEditTools();

    // The view transform and the display.
    QSizeF fitinSize() const;
    void fitin();
    void actual();
    void stepZoomIn();
    void stepZoomOut();
    void stepZoom(bool zoomIn);
    void refresh();
    void showHideInfo(bool show);
    void getImageInfo();

    // Saving: false, and nothing written, without an edited tool, without an
    // approving delegate for an alarmed save, or when any step of writing
    // fails. The destination is replaced only once the new file is whole.
    bool saveEditableImageWithAlarm(bool alarm, const QUrl& as, const QString& type, const SaveStep& andBlock);
    bool saveEditableImageWithAlarm(bool alarm, const QUrl& as, const QString& type);
    // The active crop tool's rectangle, in edited pixels.
    bool saveCropEditableImageWithAlarm(bool alarm, const QUrl& as, const QString& type);
    // The active crop tool's rectangle in the edited image's pixels; null
    // without an image or an active crop tool.
    QRectF cropRectInEditedPixels() const;

    // The canvas's draw and events, the tools' reports.
    void imageEditViewDrawWithContext(DCImageEditView* view, QPainter* context, const QRectF& rect) override;
    void imageEditViewEvent(DCImageEditView* view, QEvent* event) override;
    void imageEditTool(DCImageEditTool* tool, const QVariantMap& valueChanged) override;
    void imageEditToolReseted(DCImageEditTool* tool) override;
    void imageEditorViewDidResized(const OBLNotification& notification);

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void _refresh();
    void setInfoVisible(bool show);
    void setScale(double scale);
    void mouseDown(QMouseEvent* event);
    void mouseDragged(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);
    void scrollWheel(QWheelEvent* event);
    // The scaled picture for the current transform and canvas, drawn anew
    // only when one of them changed.
    const QImage& shownPicture(const QRectF& rect);
    const QImage& dimmedPicture();
    bool drawCropFromCaches(QPainter* context, DCImageEditTool* tool, const QRectF& rect);

    DCImageEditVCSavingDelegate* m_savingDelegate = nullptr;
    QString m_activeEditToolGUID;
    QMap<QString, std::shared_ptr<DCImageEditTool>> m_editToolDict;
    int m_actionType = 1;
    std::shared_ptr<DCEditableImage> m_currentImg;
    bool m_allowDragImage = false;
    bool m_allowZoomImage = false;
    bool m_canDragImage = false;
    // The last mouse position of a pan, in the canvas widget (y down).
    QPointF m_lastPanPosition;

    // The view's, gone with it.
    QPointer<DCImageEditView> m_canvas;
    QPointer<QLabel> m_imageEditToolDescriptionTextField;
    QPointer<QLabel> m_zoomDescriptionTextField;
    QPointer<QLabel> m_rotationDescriptionTextField;
    QPointer<QLabel> m_cropDescriptionTextField;
    QPointer<QLabel> m_imageURLTextField;
    QPointer<QLabel> m_imageEditedSizeTextField;
    quint64 m_frameObserver = 0;

    struct ShownPicture
    {
        const DCEditableImage* image = nullptr;
        double scaleX = 0;
        double scaleY = 0;
        double rotation = 0;
        double translateX = 0;
        double translateY = 0;
        QRectF rect;
        QImage picture;
        // The picture dimmed over the visible image; made when a crop asks.
        QImage dimmed;
        QRectF visiableRect;
        bool matches(const DCEditableImage& other, const QRectF& otherRect) const;
    } m_shown;
};
