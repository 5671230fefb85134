#include "OBLWaterfallForwarding.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

namespace OBLWaterfallForwarding {

QWidget* waterfallAncestor(const QWidget* view)
{
    QWidget* ancestor = view ? view->parentWidget() : nullptr;
    for (int level = 0; ancestor && level < 10; ++level, ancestor = ancestor->parentWidget()) {
        if (qstrcmp(ancestor->metaObject()->className(), "DCWaterfallView") == 0)
            return ancestor;
    }
    return nullptr;
}

bool forwardWheel(QWidget* view, QWheelEvent* event)
{
    QWidget* waterfall = waterfallAncestor(view);
    if (!waterfall)
        return false;
    // A scroll area scrolls by the wheel events of its viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(waterfall);
    QWidget* target = area ? area->viewport() : waterfall;
    QWheelEvent forwarded(target->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(target, &forwarded);
    event->accept();
    return true;
}

} // namespace OBLWaterfallForwarding
