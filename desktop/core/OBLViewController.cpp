#include "OBLViewController.h"

#include "OBLMainThread.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

OBLViewController::OBLViewController(QObject* parent) : QObject(parent)
{
    // Made on a worker (a dialog asked for from a task): the object belongs
    // to the main thread, where its view lives.
    QCoreApplication* app = QCoreApplication::instance();
    if (!parent && app && QThread::currentThread() != app->thread())
        moveToThread(app->thread());
}

namespace {

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
void tsanAcquire(void* address) { __tsan_acquire(address); }
void tsanRelease(void* address) { __tsan_release(address); }
#else
void tsanAcquire(void*) {}
void tsanRelease(void*) {}
#endif

} // namespace

OBLViewController::~OBLViewController()
{
    tsanAcquire(this);
    // reset() lets go of the pointer before the widget's destroyed() runs.
    m_view.reset();
}

QWidget* OBLViewController::view()
{
    if (!m_view) {
        m_view = loadView();
        if (!m_view)
            m_view = std::make_unique<QWidget>();
        connect(m_view.get(), &QObject::destroyed, this, [this](QObject* gone) {
            if (m_view.get() == gone)
                (void)m_view.release(); // a parent destroyed it
        });
        viewDidLoad();
    }
    return m_view.get();
}

bool OBLViewController::isViewLoaded() const
{
    return m_view != nullptr;
}

void OBLViewController::releaseViewFromParent()
{
    if (m_view && m_view->parentWidget()) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}

void OBLViewController::center()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QWidget* widget = view();
    const QRect frame = screen->geometry();
    widget->move(int((frame.width() - widget->width()) * 0.5 + frame.x()),
                 int((frame.height() - widget->height()) * 0.5 + frame.y()));
}

#define OBL_DEFINE_HANDDOWN(name) \
    void OBLViewController::name(const OBLNotification&) {}
OBL_VIEW_HANDDOWNS(OBL_DEFINE_HANDDOWN)
#undef OBL_DEFINE_HANDDOWN

void OBLViewController::notifyDeviceAPKReady(const std::any&) {}

void OBLViewController::doAction(quint64) {}

bool OBLViewController::search(const QString&)
{
    return true;
}

bool OBLViewController::cancelSearch()
{
    return true;
}

std::unique_ptr<QWidget> OBLViewController::loadView()
{
    return std::make_unique<QWidget>();
}

void OBLViewController::destroyOnMainThread(OBLViewController* controller)
{
    std::unique_ptr<OBLViewController> owned(controller);
    if (!QCoreApplication::instance() || OBLMainThread::isMainThread())
        return;
    // Dropped on a worker: the widget must go on the main thread. Without an
    // event loop any more (quit), deleteLater frees it with the application.
    // Qt's event queue orders the hand-over; the thread sanitizer, which does
    // not see inside Qt, is told so.
    tsanRelease(controller);
    // A controller that lives on the main thread (a dialog handed there) goes
    // through the main thread's own queue: posts from several workers into
    // Qt's event list look unordered to the thread sanitizer.
    if (controller->thread() == QCoreApplication::instance()->thread() && !OBLMainThread::quitHasBegun()) {
        OBLMainThread::async([controller = owned.release()] { delete controller; });
        return;
    }
    owned.release()->deleteLater();
}
