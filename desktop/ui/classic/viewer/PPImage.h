#pragma once
// The photo viewer's image: loading steps, orientation, crop and change
// notifications. Orientation and crop never touch the pixels: they are
// values turned into matrices when the image is drawn or exported.
#include "OBLMainThread.h"
#include "PPGeometry.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class PPImageDelegate;

// A loading step names the next one; None ends loading.
enum class PPLoadStep { None, InitLoader, LoadImage };

class PPImage
{
public:
    explicit PPImage(const QString& filename = {});
    virtual ~PPImage();
    PPImage(const PPImage&) = delete;
    PPImage& operator=(const PPImage&) = delete;

    // Runs the steps from initLoader until one answers None. Loading is
    // synchronous on the calling thread.
    void load();
    bool loaded() const { return m_loaded; }
    bool failed() const { return m_finished && !m_loaded; }
    virtual bool needsLoading() const { return !m_finished; }
    virtual void stopLoading() {}
    bool hasBeenStopped() const { return false; }
    virtual int frames() const { return 1; }
    virtual void setFrame(int) {}
    virtual int frame() const { return 0; }

    // Not owned.
    void setDelegate(PPImageDelegate* delegate) { m_delegate = delegate; }
    PPImageDelegate* delegate() const { return m_delegate; }
    // At once on the main thread; from any other, queued to it without
    // waiting (and dropped when the image has gone by then).
    void triggerLoadingAction();
    void triggerChangeAction();
    void triggerSizeChangeAction();
    void triggerPropertyChangeAction();

    virtual QRectF updatedAreaInRect(const QRectF& rect);
    void drawInRect(const QRectF& rect, const QRectF& bounds);
    virtual void drawInRect(const QRectF& rect, const QRectF& bounds, bool lowQuality);
    // The displayed image (oriented and cropped); null when there is none.
    virtual QImage createCGImage();
    // No image of the viewer saves losslessly.
    virtual int losslessSaveFlags() const { return 0; }
    virtual QString losslessFormat() const { return {}; }
    virtual QString losslessExtension() const { return {}; }
    virtual bool losslessSaveTo(const QString&, int) { return false; }

    QString filename() const { return m_filename; }
    // Displayed size: after the crop and with the sides swapped for
    // orientations 5 and above.
    virtual int width() const;
    virtual int height() const;
    // Raw size, with the sides swapped for orientations 5 and above.
    virtual int fullWidth() const;
    virtual int fullHeight() const;
    virtual bool transparent() const { return m_transparent; }
    virtual QColor backgroundColor() const;
    virtual void setBackgroundColor(const QColor& color) { m_back = color; }
    virtual PPOrientation orientation() const { return m_orientation; }
    virtual PPOrientation correctOrientation() const { return m_correctOrientation; }
    // The crop in displayed coordinates.
    virtual QRectF croppingRect() const;
    // The crop in raw pixels; the whole image when not cropped.
    QRectF rawCroppingRect() const;
    bool isTransformed() const;
    bool isCropped() const;
    // Raw pixel coordinates to displayed coordinates.
    PPMatrix transformationMatrix() const;
    // Raw pixel coordinates to the given rectangle.
    PPMatrix transformationMatrixInRect(const QRectF& rect) const;
    virtual void setOrientation(PPOrientation orientation);
    // The file's orientation; a known one (not 0) also becomes the current
    // one. No notifications: the image is still being loaded.
    virtual void setCorrectOrientation(PPOrientation orientation);
    // In displayed coordinates; the whole image clears the crop.
    virtual void setCroppingRect(const QRectF& rect);
    virtual void resetTransformations();

protected:
    virtual PPLoadStep initLoader() { return PPLoadStep::None; }
    virtual void deallocLoader() {}
    virtual PPLoadStep performLoadStep(PPLoadStep step);
    void setRawSize(int width, int height);
    int rawWidth() const { return m_width; }
    int rawHeight() const { return m_height; }
    void setTransparent(bool transparent) { m_transparent = transparent; }
    void setLoaded(bool loaded) { m_loaded = loaded; }
    void setFileNameValue(const QString& filename) { m_filename = filename; }

private:
    void notify(void (PPImageDelegate::*message)(PPImage*));

    QString m_filename;
    PPLoadStep m_nextStep = PPLoadStep::None;
    bool m_finished = false;
    bool m_loaded = false;
    int m_width = 0;
    int m_height = 0;
    bool m_transparent = false;
    std::optional<QColor> m_back;
    PPOrientation m_orientation = 0;
    PPOrientation m_correctOrientation = 0;
    int m_cropX = 0;
    int m_cropY = 0;
    int m_cropWidth = 0;
    int m_cropHeight = 0;
    PPImageDelegate* m_delegate = nullptr;
    OBLMainThreadHops m_hops;
};
