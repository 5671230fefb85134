#include "OBLCellExpansion.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

QPointer<OBLCellExpansion>& shown()
{
    static QPointer<OBLCellExpansion> expansion;
    return expansion;
}

} // namespace

OBLCellExpansion::OBLCellExpansion() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OBLCellExpansion::show(const QRect& globalFrame, const QRect& globalCell, const QString& text,
                            const OBLTextAttributes& attributes)
{
    if (!shown())
        shown() = new OBLCellExpansion();
    OBLCellExpansion* expansion = shown();
    expansion->m_text = text;
    expansion->m_attributes = attributes;
    expansion->m_cell = globalCell;
    qApp->removeEventFilter(expansion);
    qApp->installEventFilter(expansion);
    expansion->setGeometry(globalFrame);
    expansion->QWidget::show();
    expansion->update();
}

void OBLCellExpansion::hideExpansion()
{
    if (shown())
        shown()->close();
}

OBLCellExpansion* OBLCellExpansion::current()
{
    OBLCellExpansion* expansion = shown();
    return expansion && expansion->isVisible() ? expansion : nullptr;
}

void OBLCellExpansion::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(m_attributes.font);
    painter.setPen(m_attributes.color);
    painter.drawText(rect(), int(m_attributes.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, m_text);
}

bool OBLCellExpansion::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (!m_cell.contains(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
            close();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
        close();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void OBLCellExpansion::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}
