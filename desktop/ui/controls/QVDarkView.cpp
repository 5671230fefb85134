#include "QVDarkView.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

constexpr int kAncestorsSearched = 10;

// Exact classes only: subclasses handle their own clicks.
bool takesRightClicks(const QWidget* view)
{
    const char* name = view->metaObject()->className();
    return qstrcmp(name, "QVMouseTrackingView") == 0 || qstrcmp(name, "QVImageView") == 0;
}

} // namespace

QVDarkView::QVDarkView(QWidget* parent)
    : QWidget(parent)
{
}

void QVDarkView::paintEvent(QPaintEvent*) {}

void QVDarkView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    QWidget* ancestor = parentWidget();
    for (int step = 0; ancestor && step < kAncestorsSearched; ++step, ancestor = ancestor->parentWidget()) {
        if (!takesRightClicks(ancestor))
            continue;
        const QPointF at = ancestor->mapFromGlobal(event->globalPosition());
        QMouseEvent passed(event->type(), at, event->scenePosition(), event->globalPosition(), event->button(),
                           event->buttons(), event->modifiers(), event->pointingDevice());
        QCoreApplication::sendEvent(ancestor, &passed);
        return;
    }
}
