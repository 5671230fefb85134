#pragma once
// The gallery's event (time groups) page: the library's events as tiles or
// as a list, newest first, with the months they span above them. It keeps
// the cached events current when events are renamed, merged or partly
// refreshed. While the event list is hidden behind an opened event the
// library's folder monitors are paused: monitorArr then holds one
// "stopMonitor" marker.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCGroupViewController.h"

#include <QList>
#include <QStringList>

class QAction;

class PCGalleryTimeGroupViewController : public PCGroupViewController, public PCEventDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 OrderDate = 3;
    static constexpr qint64 OrderPhotosCount = 4;

    PCGalleryTimeGroupViewController();
    ~PCGalleryTimeGroupViewController() override;

    void activate() override;
    void deactivate() override;
    void setFocus() override;

    // The descriptor shows the months from the first listed event to the
    // last.
    void updateGroupDescriptor(qint64 count);
    void updateEventMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void cancelSearchDefault();

    // "PC_NOTIFICATION_MERGE_EVENT", "PC_NOTIFICATION_RENAME_EVENT": the
    // resulting event and the events it replaces.
    void renameOrMergeEvent(const OBLNotification& notification);
    void updatePartialEvent(const QVariantList& eventUUIDs);

    static QString sortDescriptor(qint64 orderType);
    void setOrderTitle(const QString& title);
    void orderTimeGroupAction(qint64 orderType);
    void orderTimeGroup(QAction* item);

    const QStringList& monitorArr() const { return m_monitorArr; }
    void setMonitorArr(QStringList markers) { m_monitorArr = std::move(markers); }
    bool isEmpty() const { return m_isEmpty; }
    void setEmptyMark(bool empty) { m_isEmpty = empty; }
    // YES resumes the library and phone-import monitors and drops every
    // marker; NO pauses them and leaves one marker.
    virtual void shouldStartMonitor(bool start);

    // PCEventDelegate: the event list is shown or hidden.
    void showView() override;
    void viewWillHidden() override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewDidLoad();
    void arrangedCountChanged();

    QList<OBLNotificationCenter::ObserverId> m_observers;
    QStringList m_monitorArr;
    bool m_isEmpty = false;
    qint64 m_observedCount = -1;
};
