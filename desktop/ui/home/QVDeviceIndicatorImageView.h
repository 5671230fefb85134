#pragma once
// The on-phone indicator of a music tile: it asks the state pool, off the
// main thread, whether a group or playlist is on the phone and shows
// "phone-green" (on it), "phone-white" (not on it) or "noPhone" (no usable
// phone, or nothing to ask about), with the matching tool tip. A click, while
// the status is known and not negative, goes to the action set on it.
//
// Main thread only. A view that asks again, or goes away, drops the answer
// of its earlier question: a reused tile never shows the group it showed
// before.
#include "QVImageView.h"

#include <QPointer>

#include <functional>
#include <memory>

class QVDeviceIndicatorImageView : public QVImageView
{
    Q_OBJECT
public:
    // No status known yet.
    static constexpr qint64 unknownStatus = -400;

    explicit QVDeviceIndicatorImageView(QWidget* parent = nullptr);
    ~QVDeviceIndicatorImageView() override;

    // groupType: 2 artist, 3 album, 4 genre. False at once for an empty ID.
    bool asyncQueryDeviceIndicatorStatusByMusicGroupUUID(const QString& uuid, const QString& rootUUID,
                                                        int groupType);
    bool asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(const QString& playlistID);

    // 1 on the phone, 0 not, -1 no usable phone, -2 nothing to ask about.
    qint64 mapStatus() const { return m_mapStatus; }
    // Shows a status as a finished query does.
    void showMapStatus(qint64 status);
    // Forgets the question under way and the picture.
    void clearStatus();

    // The action runs with the view; the target guards it: once the target
    // is gone, clicks do nothing.
    using Action = std::function<void(QVDeviceIndicatorImageView*)>;
    void setAction(QObject* target, Action action);

    // The image name a status shows; empty for none.
    static QString imageNameForStatus(qint64 status);
    // The tool tip's key for a status; empty for none.
    static QString toolTipKeyForStatus(qint64 status);

    // Waits until the indicator queue has no question left (tests).
    static void waitForQueries();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool queue(const QString& uuid, const QString& rootUUID, int type, int groupType);

    qint64 m_mapStatus = unknownStatus;
    // Each question's ticket; an answer whose ticket is not the current one
    // is stale.
    std::shared_ptr<int> m_ticket;
    QString m_operationKey;
    QPointer<QObject> m_target;
    Action m_action;
};
