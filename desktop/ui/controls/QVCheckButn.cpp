#include "QVCheckButn.h"

#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "OBLTextMeasure.h"
#include "PCTextColours.h"
#include "QVCheckButnDefine.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

const QColor QVCheckButn::normalColor(48, 48, 48);
const QColor QVCheckButn::hoverColor = PCTextColours::blue();
const QColor QVCheckButn::disableColor = PCTextColours::disabled();

namespace {

// Icon and title together, with room to spare beyond the title.
constexpr int kHitAllowance = 32;

} // namespace

QVCheckButn::QVCheckButn(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setState(0);
}

void QVCheckButn::setTag(int tag, const QFont& font)
{
    m_tag = tag;
    m_font = font;
    const QVariantMap definition = QVCheckButnDefine::loadButn(tag);
    // Without a definition there is no title to show, not even the spaces
    // that lead one.
    const QString title = definition.value(QStringLiteral("title")).toString();
    m_title = definition.isEmpty() ? QString() : QStringLiteral("  ") + title;
    m_hoverImage = imageNamed_2(definition.value(QStringLiteral("hoverImage")).toString());
    m_normalImage = imageNamed_2(definition.value(QStringLiteral("normalImage")).toString());
    m_disableImage = imageNamed_2(definition.value(QStringLiteral("disableImage")).toString());
    setText(m_title);
    setAccessibleName(title);
    showLook(Look::Normal);
    setToolTipString(m_title, font);
    setState(0);
}

void QVCheckButn::setAction(Selector selector, QObject* target)
{
    m_selector = std::move(selector);
    m_target = target;
}

void QVCheckButn::setState(int state)
{
    setChecked(state != 0);
    showLook(isEnabled() ? Look::Normal : Look::Disabled);
}

void QVCheckButn::setEnabled(bool enabled)
{
    if (OBLMainThread::isMainThread()) {
        setEnabled_mainThread(enabled);
        return;
    }
    OBLMainThread::async([button = QPointer<QVCheckButn>(this), enabled] {
        if (button)
            button->setEnabled_mainThread(enabled);
    });
}

void QVCheckButn::setEnabled_mainThread(bool enabled)
{
    QAbstractButton::setEnabled(enabled);
    if (!enabled)
        showLook(Look::Disabled);
    else
        showLook(isChecked() ? Look::Hover : Look::Normal);
}

void QVCheckButn::setToolTipString(const QString& text, const QFont& font)
{
    if (!text.isNull() && showToolTip(text, font))
        setToolTip(text);
}

bool QVCheckButn::showToolTip(const QString& text, const QFont& font) const
{
    const QString shown = QStringLiteral("  ") + text.trimmed();
    const float textWidth = float(OBLTextMeasure::width(shown, font));
    return textWidth >= float(width() - m_normalImage.width());
}

QColor QVCheckButn::titleColor() const
{
    switch (m_look) {
    case Look::Hover:
        return hoverColor;
    case Look::Disabled:
        return disableColor;
    case Look::Normal:
        break;
    }
    return normalColor;
}

QImage QVCheckButn::currentImage() const
{
    switch (m_look) {
    case Look::Hover:
        return m_hoverImage;
    case Look::Disabled:
        return m_disableImage;
    case Look::Normal:
        break;
    }
    return m_normalImage;
}

QSize QVCheckButn::sizeHint() const
{
    return {m_normalImage.width() + int(OBLTextMeasure::width(m_title, m_font)) + kHitAllowance, 28};
}

bool QVCheckButn::hitButton(const QPoint& pos) const
{
    const qreal titleWidth = OBLTextMeasure::width(m_title, m_font);
    return QRectF(0, 0, titleWidth + kHitAllowance, height()).contains(pos);
}

void QVCheckButn::mousePressEvent(QMouseEvent* event)
{
    // A disabled button, or a press beside the icon and title, is not a
    // click at all.
    m_tracking = isEnabled() && event->button() == Qt::LeftButton && hitButton(event->position().toPoint());
    if (!m_tracking) {
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void QVCheckButn::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    m_tracking = false;
    // The click (and the toggle, when released inside) comes first; the
    // hover look then marks the command until the next state change.
    QAbstractButton::mouseReleaseEvent(event);
    if (isEnabled()) {
        showLook(Look::Hover);
        repaint();
    }
    if (m_selector && m_target)
        m_selector(this);
}

void QVCheckButn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage icon = currentImage();
    int titleX = 0;
    if (!icon.isNull()) {
        painter.drawImage(QPoint(0, (height() - icon.height()) / 2), icon);
        titleX = icon.width();
    }
    if (m_title.isEmpty())
        return;
    painter.setFont(m_font);
    painter.setPen(titleColor());
    const QRect room(titleX, 0, width() - titleX, height());
    const QString shown = QFontMetrics(m_font).elidedText(m_title, Qt::ElideRight, room.width());
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void QVCheckButn::showLook(Look look)
{
    if (m_look == look)
        return;
    m_look = look;
    update();
}
