#include "PCRightMouseDownView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLatin1String>
#include <QMouseEvent>

namespace {

// Deep enough for a label inside an item view inside the list; a search
// that ran to the window would hand the click to an unrelated list.
constexpr int kRightMouseDownSearchDepth = 10;

bool isRightMouseDownReceiver(const QWidget* widget)
{
    const char* name = widget->metaObject()->className();
    return qstrcmp(name, "PCMusicListView") == 0 || qstrcmp(name, "PCContentView") == 0;
}

} // namespace

PCRightMouseDownView::PCRightMouseDownView(QWidget* parent) : QWidget(parent) {}

QWidget* PCRightMouseDownView::rightMouseDownReceiver(QWidget* source)
{
    QWidget* ancestor = source ? source->parentWidget() : nullptr;
    for (int level = 0; ancestor && level < kRightMouseDownSearchDepth; ++level) {
        if (isRightMouseDownReceiver(ancestor))
            return ancestor;
        ancestor = ancestor->parentWidget();
    }
    return nullptr;
}

bool PCRightMouseDownView::passRightMouseDown(QWidget* source, const QMouseEvent* event)
{
    QWidget* receiver = rightMouseDownReceiver(source);
    if (!receiver || !event)
        return false;
    const QPointF local = source->mapTo(receiver, event->position());
    QMouseEvent passed(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                       event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(receiver, &passed);
    return true;
}

void PCRightMouseDownView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        passRightMouseDown(this, event);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PCRightMouseDownView::contextMenuEvent(QContextMenuEvent* event)
{
    // The right press has gone to the list already; the menu is its own.
    event->accept();
}
