#pragma once
// One cell of the timeline grid: an event's (or a day's, month's or year's)
// poster, its name or date, its number of items and its on-phone indicator;
// a shade and the labels' tool tips while the mouse is over it. The grid
// selects and double-clicks; the cell draws its selection mark, shows the
// page's menu and sends or removes its event through the page.
//
// The outlets are children named as the outlets ("posterView",
// "selectionView", "nameLabel", "countLabel", "indicatorImageView",
// "darkView", "backgroundView"). Main thread only: loading and clearing do
// nothing elsewhere or without an event.
#include "OBLViewController.h"
#include "QVMouseTrackingViewDelegate.h"

#include <QPointer>

#include <memory>

class OBLEvent;
class OBLOperationQueue;
class QLabel;
class QVDeviceIndicatorImageView;
class QVImageView;
class QVMouseTrackingView;
class QVTimelineCVDateFormatter;

class QVTimelineCellViewController : public OBLViewController, public QVMouseTrackingViewDelegate
{
    Q_OBJECT
public:
    static constexpr int tileWidth = 180;
    static constexpr int tileHeight = 226;
    static constexpr int posterSide = 160;

    QVTimelineCellViewController();
    ~QVTimelineCellViewController() override;

    const std::shared_ptr<OBLEvent>& event() const { return m_event; }
    void setEvent(std::shared_ptr<OBLEvent> value) { m_event = std::move(value); }
    const std::shared_ptr<QVTimelineCVDateFormatter>& dayGroupDateFormatter() const { return m_dayFormatter; }
    void setDayGroupDateFormatter(std::shared_ptr<QVTimelineCVDateFormatter> value) { m_dayFormatter = std::move(value); }
    const std::shared_ptr<QVTimelineCVDateFormatter>& monthGroupDateFormatter() const { return m_monthFormatter; }
    void setMonthGroupDateFormatter(std::shared_ptr<QVTimelineCVDateFormatter> value)
    {
        m_monthFormatter = std::move(value);
    }
    const std::shared_ptr<QVTimelineCVDateFormatter>& yearGroupDateFormatter() const { return m_yearFormatter; }
    void setYearGroupDateFormatter(std::shared_ptr<QVTimelineCVDateFormatter> value)
    {
        m_yearFormatter = std::move(value);
    }

    QVMouseTrackingView* rootView() const;
    QVImageView* posterView() const;
    QWidget* selectionView() const;
    QLabel* nameLabel() const;
    QLabel* countLabel() const;
    QVDeviceIndicatorImageView* indicatorImageView() const;
    QWidget* darkView() const;
    QWidget* backgroundView() const;
    // The media whose thumbnail the poster asked for last; empty when none.
    const QString& posterMediaUUID() const { return m_posterMediaUUID; }
    // How many posters were chosen since the cell was made.
    int posterChoices() const { return m_posterChoices; }
    // Where the poster is looked for among the event's files when the
    // cover has no thumbnail yet: that reads the event store, which a
    // timeline read may hold for a while, so the grid does not wait for it.
    // Without a queue the cell looks on the main thread.
    void setPosterQueue(std::shared_ptr<OBLOperationQueue> queue) { m_posterQueue = std::move(queue); }

    void loadContentViews();
    void clearContentViews();
    // The page refreshes its visible cells by this name, whatever their grid.
    Q_INVOKABLE void refreshDeviceIndicator();
    void showHideSelectionView(bool hide);
    void showHover(bool hide);
    // The indicator's action: the event goes to the phone, or leaves it.
    void indicatorAction(QVDeviceIndicatorImageView* sender);

    // The text a cell shows for an event: a day's, month's or year's date
    // by the matching formatter, any other event's display name.
    static QString textForEvent(const OBLEvent& event, const QVTimelineCVDateFormatter* day,
                                const QVTimelineCVDateFormatter* month, const QVTimelineCVDateFormatter* year);
    // "ITEM_NUMBER" with 1, "ITEMS_NUMBER" with more, empty for none.
    static QString countText(qint64 itemCount);
    // The portrait when its thumbnail is cached; else the first of the
    // event's files by name whose thumbnail is; else the portrait still.
    static QString posterMediaUUIDForEvent(const OBLEvent& event);

    void mouseTrackingViewMouseMoved(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewMouseEntered(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewMouseExited(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void showPoster(const QString& mediaUUID);

    std::shared_ptr<OBLOperationQueue> m_posterQueue;
    // Counts bindings: a poster looked for in the background lands only on
    // the binding that asked for it.
    quint64 m_binding = 0;
    int m_posterChoices = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>();
    std::shared_ptr<OBLEvent> m_event;
    std::shared_ptr<QVTimelineCVDateFormatter> m_dayFormatter;
    std::shared_ptr<QVTimelineCVDateFormatter> m_monthFormatter;
    std::shared_ptr<QVTimelineCVDateFormatter> m_yearFormatter;
    QString m_posterMediaUUID;
    QPointer<QVMouseTrackingView> m_rootView;
    QPointer<QVImageView> m_posterView;
    QPointer<QWidget> m_selectionView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_countLabel;
    QPointer<QVDeviceIndicatorImageView> m_indicatorImageView;
    QPointer<QWidget> m_darkView;
    QPointer<QWidget> m_backgroundView;
};
