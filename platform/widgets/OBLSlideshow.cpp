#include "OBLSlideshow.h"

#include "OBLImageFile.h"
#include "OBLSingleton.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>

namespace {

// The slideshow's window: black, the picture fitted inside it.
class OBLSlideshowWindow : public QWidget
{
public:
    explicit OBLSlideshowWindow(std::function<void()> cancelOperation)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
        , m_cancelOperation(std::move(cancelOperation))
    {
        setObjectName(QStringLiteral("slideshowWindow"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setPicture(QImage picture)
    {
        m_picture = std::move(picture);
        update();
    }
    const QImage& picture() const { return m_picture; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && m_cancelOperation) {
            m_cancelOperation();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_picture.isNull())
            return;
        const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
    }

private:
    std::function<void()> m_cancelOperation;
    QImage m_picture;
};

// Decoded no larger than the window: a camera's picture would otherwise take
// hundreds of megabytes for a screen's worth of pixels.
QImage readPicture(const QString& path, const QSize& bounds)
{
    if (path.isEmpty())
        return {};
    OBLImageFile file(path);
    QImageReader& reader = file.reader();
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && bounds.isValid() && (size.width() > bounds.width() || size.height() > bounds.height())) {
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        QSize scaled = size.scaled(bounds, Qt::KeepAspectRatio);
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    return reader.read();
}

} // namespace

OBLSlideshow::OBLSlideshow() = default;

OBLSlideshow::~OBLSlideshow()
{
    stopSlideshow();
}

std::shared_ptr<OBLSlideshow> OBLSlideshow::sharedSlideshow()
{
    return OBLSingleton<OBLSlideshow>::instance();
}

QWidget* OBLSlideshow::window() const
{
    return m_window.get();
}

void OBLSlideshow::runSlideshow(OBLSlideshowDataSource* dataSource, Mode, const Options& options)
{
    stopSlideshow();
    m_dataSource = dataSource;
    const qsizetype count = dataSource ? dataSource->numberOfSlideshowItems() : 0;
    if (count <= 0)
        return;

    m_window = std::make_unique<OBLSlideshowWindow>([this] {
        // Not from inside the window's own key handling: it goes with the
        // slideshow's end.
        QPointer<QWidget> window = m_window.get();
        QMetaObject::invokeMethod(
            window, [this] { stopSlideshow(); }, Qt::QueuedConnection);
    });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->geometry());
    showItem(options.startIndex >= 0 && options.startIndex < count ? options.startIndex : 0);
    m_window->showFullScreen();
    m_window->activateWindow();

    if (options.startPaused || m_autoPlayDelay <= 0)
        return;
    const auto interval = std::chrono::duration_cast<OBLClock::Duration>(
        std::chrono::duration<double>(m_autoPlayDelay));
    m_timerClock = OBLClock::current();
    m_timer = m_timerClock->startTimer(interval, OBLClock::TimerThread::Main, [this] { advance(); }, interval);
}

void OBLSlideshow::stopSlideshow()
{
    stopTimer();
    if (m_window) {
        m_window->hide();
        m_window.reset();
    }
    m_dataSource = nullptr;
    m_index = -1;
    m_currentPath.clear();
}

void OBLSlideshow::stopTimer()
{
    if (m_timerClock && m_timer)
        m_timerClock->stopTimer(m_timer);
    m_timer = 0;
    m_timerClock.reset();
}

void OBLSlideshow::showItem(qsizetype index)
{
    m_index = index;
    m_currentPath = m_dataSource ? m_dataSource->slideshowItemAtIndex(index) : QString();
    if (auto* window = static_cast<OBLSlideshowWindow*>(m_window.get()))
        window->setPicture(readPicture(m_currentPath, window->size()));
}

void OBLSlideshow::advance()
{
    if (!m_window || !m_dataSource)
        return;
    // The source may have changed its count since the start.
    const qsizetype count = m_dataSource->numberOfSlideshowItems();
    if (count <= 0) {
        stopSlideshow();
        return;
    }
    showItem(m_index + 1 < count ? m_index + 1 : 0);
}
