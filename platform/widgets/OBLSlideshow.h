#pragma once
// The shared image slideshow: a black window over the screen showing one
// picture of its data source at a time, fitted and centred, moving to the
// next one every auto-play delay on the clock in force and starting again
// after the last. Escape (or stopSlideshow) closes it. Nothing waits for it:
// running it returns at once, so tests simply look at what it shows. Main
// thread.
#include <QString>
#include <QtGlobal>

#include "OBLClock.h"

#include <memory>

class QWidget;

// Not owned by the slideshow: a source that goes away first stops it.
class OBLSlideshowDataSource
{
public:
    virtual ~OBLSlideshowDataSource() = default;
    virtual qsizetype numberOfSlideshowItems() const = 0;
    // The picture's file; empty shows nothing for that item.
    virtual QString slideshowItemAtIndex(qsizetype index) const = 0;
};

class OBLSlideshow
{
public:
    enum class Mode { Images };
    struct Options
    {
        bool startPaused = false;
        qsizetype startIndex = 0;
    };

    OBLSlideshow();
    ~OBLSlideshow();
    OBLSlideshow(const OBLSlideshow&) = delete;
    OBLSlideshow& operator=(const OBLSlideshow&) = delete;

    static std::shared_ptr<OBLSlideshow> sharedSlideshow();

    // Seconds; 0 or less keeps each picture until the slideshow ends.
    void setAutoPlayDelay(double seconds) { m_autoPlayDelay = seconds; }
    double autoPlayDelay() const { return m_autoPlayDelay; }

    // Replaces a slideshow that runs. A source without items shows nothing;
    // a start index outside the items starts at the first.
    void runSlideshow(OBLSlideshowDataSource* dataSource, Mode mode, const Options& options);
    void stopSlideshow();

    bool isRunning() const { return m_window != nullptr; }
    OBLSlideshowDataSource* dataSource() const { return m_dataSource; }
    qsizetype indexOfCurrentSlideshowItem() const { return m_index; }
    // The file shown now; empty when none.
    QString currentPath() const { return m_currentPath; }
    QWidget* window() const;

private:
    void showItem(qsizetype index);
    void advance();
    void stopTimer();

    OBLSlideshowDataSource* m_dataSource = nullptr;
    double m_autoPlayDelay = 1.0;
    qsizetype m_index = -1;
    QString m_currentPath;
    std::unique_ptr<QWidget> m_window;
    // The clock the timer runs on: a test may put another in force later.
    std::shared_ptr<OBLClock> m_timerClock;
    OBLClock::TimerId m_timer = 0;
};
