#pragma once
// The on-phone indicator of a page's cell: it asks the indicator helper
// whether its item, group or playlist is on the phone and shows
// "phone-green" (on it), "phone-white" (not on it) or "noPhone" (no usable
// phone, or unknown), with the matching tool tip. A click, while the status
// is not negative, goes to the action set on it.
//
// Main thread only. Only the answer for the UUID it asked last is shown: a
// reused cell never shows the thing it showed before.
#include "DropImageView.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class OBLOperation;
class PCGalleryContent;

class QVDeviceIndicatorImageView : public DropImageView
{
    Q_OBJECT
public:
    // No status known yet.
    static constexpr qint64 unknownStatus = -400;

    explicit QVDeviceIndicatorImageView(QWidget* parent = nullptr);
    ~QVDeviceIndicatorImageView() override;

    // Each asks the indicator helper; false, asking nothing, for an empty UUID.
    bool asyncQueryDeviceIndicatorStatusByGalleryUUID(const QString& uuid,
                                                      const std::shared_ptr<PCGalleryContent>& pvMediaContent,
                                                      int mediaType);
    bool asyncQueryDeviceIndicatorStatusByGalleryGroupUUID(const QString& uuid, const QStringList& contentIds,
                                                           int groupType);
    // groupType: 2 artist, 3 album, 4 genre.
    bool asyncQueryDeviceIndicatorStatusByMusicGroupUUID(const QString& uuid, const QString& rootUUID,
                                                        int groupType);
    bool asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(const QString& playlistID);
    // Shows the answer of a finished question; a null one does nothing.
    void asyncQueryDeviceIndicatorStatusCallBack(const std::shared_ptr<OBLOperation>& operation);

    // 1 on the phone, 0 not, -1 no usable phone, -2 unknown.
    qint64 mapStatus() const { return m_mapStatus; }
    void setMapStatus(qint64 status) { m_mapStatus = status; }
    // Shows a status as a finished question does: a status outside -2 to 1
    // keeps the picture.
    void showMapStatus(qint64 status);
    // Forgets the question under way and the picture.
    void clearStatus();

    // The action runs with the view; the target guards it: once the target
    // is gone, clicks do nothing.
    using Action = std::function<void(QVDeviceIndicatorImageView*)>;
    void setAction(QObject* target, Action action);

    // Shows the image, at once on the main thread, else queued there; a
    // null image does nothing.
    void refreshByImage(const QImage& image);
    void transformedToolTipFromMap(qint64 status);

    // The image name a status shows; empty for none.
    static QString imageNameForStatus(qint64 status);
    // The tool tip's key for a status; empty for none.
    static QString toolTipKeyForStatus(qint64 status);

    // Waits until the indicator helper has no question left (tests).
    static void waitForQueries();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool asked(const QString& uuid);

    qint64 m_mapStatus = unknownStatus;
    // The UUID of the last question; answers for any other are stale.
    QString m_lastUUID;
    // Kept alive by the helper until an answer is handed over; the answer
    // reaches the view only while it exists.
    std::shared_ptr<QPointer<QVDeviceIndicatorImageView>> m_self;
    QPointer<QObject> m_target;
    Action m_action;
};
