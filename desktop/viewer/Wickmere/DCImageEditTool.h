#pragma once
// The base of the image editor's tools. A tool works on one editable image,
// can be the active one, may draw an overlay on the canvas, may take the
// mouse and key events the editor hands it, and reports value changes and
// resets to its action delegate (the editor). The editor keys its tools by
// their class's name.
//
// Events come as Qt delivers them to the canvas widget, in its coordinates
// (y down). A tool turns them into y-up canvas points against the height of
// the canvas the image last drew on, and takes deltas between the positions
// of one press's events, y growing downwards as in the widget.
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <memory>

class DCEditableImage;
class DCImageEditTool;
class OBLNotification;
class QEnterEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWheelEvent;

// What a tool reports to the editor.
class DCImageEditToolActionDelegate
{
public:
    virtual ~DCImageEditToolActionDelegate() = default;
    // values: "ImageEditPragma_Rotation", or "ImageEditPragma_CropMouseHitLocationX"
    // and "...Y", each a float.
    virtual void imageEditTool(DCImageEditTool* tool, const QVariantMap& valueChanged) = 0;
    virtual void imageEditToolReseted(DCImageEditTool* tool) = 0;
};

inline const QString ImageEditPragma_Rotation = QStringLiteral("ImageEditPragma_Rotation");
inline const QString ImageEditPragma_CropMouseHitLocationX = QStringLiteral("ImageEditPragma_CropMouseHitLocationX");
inline const QString ImageEditPragma_CropMouseHitLocationY = QStringLiteral("ImageEditPragma_CropMouseHitLocationY");

class DCImageEditTool : public QObject
{
    Q_OBJECT
public:
    // A tool without an image and with an anchor radius of 0.
    DCImageEditTool();
    ~DCImageEditTool() override;

    // The class's name ("DCImageCropTool"); empty for no class.
    static QString getImageEditToolGUID(const QMetaObject* toolClass);

    // Makes a Tool (its own defaults first), then gives it the image and an
    // anchor radius of 8 when there is an image.
    template<class Tool>
    static std::shared_ptr<Tool> initWithEditableImage(std::shared_ptr<DCEditableImage> image)
    {
        auto tool = std::make_shared<Tool>();
        tool->takeEditableImage(std::move(image));
        return tool;
    }

    DCImageEditToolActionDelegate* actionDelegate() const { return m_actionDelegate; }
    void setActionDelegate(DCImageEditToolActionDelegate* delegate) { m_actionDelegate = delegate; }
    const std::shared_ptr<DCEditableImage>& currentImg() const { return m_currentImg; }
    void setCurrentImg(std::shared_ptr<DCEditableImage> image);

    virtual bool isEdited() const { return m_edited; }
    void setEdited(bool edited) { m_edited = edited; }
    double anchorRadius() const { return m_anchorRadius; }
    // 0 is ignored.
    void setAnchorRadius(double radius);
    bool actived() const { return m_actived; }
    void setActived(bool actived) { m_actived = actived; }

    // When given: takes the image and resets.
    void resetEditableImage(std::shared_ptr<DCEditableImage> image);
    // Tells the action delegate.
    virtual void reset();
    // The class's name; the tools answer "Crop" and "Rotate".
    virtual QString imageEditToolDescription() const;
    // The overlay, in the y-up frame of the canvas; the base draws nothing.
    virtual void drawWithContext(QPainter* context, const QRectF& rect);
    virtual void active();
    virtual void deactive();
    virtual void imageEditorViewDidResized(const OBLNotification& notification);

    // A square of side twice the anchor radius centred on the point.
    QRectF createRectForAnchorByCenterPoint(const QPointF& center) const;
    // Within the anchor radius of the anchor, edge included.
    bool isMouseHitLocation(const QPointF& mouse, const QPointF& inAnchor) const;

    // True when the tool took the event, so that the editor does nothing
    // more with it. The base takes none.
    virtual bool handleMouseDown(QMouseEvent* event);
    virtual bool handleRightMouseDown(QMouseEvent* event);
    virtual bool handleMouseUp(QMouseEvent* event);
    virtual bool handleRightMouseUp(QMouseEvent* event);
    virtual bool handleMouseMoved(QMouseEvent* event);
    virtual bool handleMouseDragged(QMouseEvent* event);
    virtual bool handleScrollWheel(QWheelEvent* event);
    virtual bool handleRightMouseDragged(QMouseEvent* event);
    virtual bool handleMouseEntered(QEnterEvent* event);
    virtual bool handleMouseExited(QEvent* event);
    virtual bool handleKeyDown(QKeyEvent* event);
    virtual bool handleKeyUp(QKeyEvent* event);

    // The y-up canvas point of an event in the canvas widget's coordinates.
    QPointF canvasPointOfEvent(const QMouseEvent* event) const;

protected:
    void takeEditableImage(std::shared_ptr<DCEditableImage> image);
    // The event's movement since the previous event of the same press, in
    // the widget's coordinates (y down); (0, 0) for the press itself.
    QPointF deltaOfEvent(const QMouseEvent* event);
    void beginEventDeltas(const QMouseEvent* event);

private:
    DCImageEditToolActionDelegate* m_actionDelegate = nullptr;
    std::shared_ptr<DCEditableImage> m_currentImg;
    bool m_edited = false;
    double m_anchorRadius = 0;
    bool m_actived = false;
    double m_anchorRadiusSqrt = 0;
    QPointF m_lastEventPosition;
    bool m_hasLastEventPosition = false;
};
