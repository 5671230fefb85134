#include "PCCheckBox_LineBreak.h"

#include "OBLTextMeasure.h"
#include "PCButtonGeometry.h"
#include "PCStdCheckBox.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// The title's left edge, right of the box.
constexpr int titleLeft = 30;

} // namespace

PCCheckBox_LineBreak::PCCheckBox_LineBreak(QWidget* parent)
    : QWidget(parent)
    , m_ckb(new PCStdCheckBox(this))
    , m_ckbTitle(new QLabel(this))
{
    m_ckb->setGeometry(5, 0, 20, 20);
    connect(m_ckb, &QAbstractButton::clicked, this, [this] { ckbClick(); });
    m_ckbTitle->setWordWrap(true);
    m_ckbTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ckbTitle->setTextInteractionFlags(Qt::NoTextInteraction);
    // Presses on the title are the control's.
    m_ckbTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(QString(), m_fontSize);
}

void PCCheckBox_LineBreak::setFont(const QString& name, qreal size)
{
    if (size > 0)
        m_fontSize = size;
    QFont font;
    if (!name.isEmpty())
        font.setFamily(name);
    font.setPixelSize(int(m_fontSize));
    m_ckbTitle->setFont(font);
    updateControl();
    updateGeometry();
}

void PCCheckBox_LineBreak::setTitle(const QString& title)
{
    m_ckbTitle->setText(title);
    setAccessibleName(title);
    // The box is the control a screen reader lands on: it says what it sets.
    m_ckb->setAccessibleName(title);
    m_ckb->setToolTip(title);
    updateControl();
    updateGeometry();
}

void PCCheckBox_LineBreak::setState(int state)
{
    m_ckb->setState(state);
}

bool PCCheckBox_LineBreak::checked() const
{
    return m_ckb->checked();
}

void PCCheckBox_LineBreak::setAction(QObject* target, std::function<void()> action)
{
    m_target = target;
    m_action = std::move(action);
}

qreal PCCheckBox_LineBreak::titleWidth() const
{
    QFont measured;
    measured.setPixelSize(int(m_fontSize));
    return OBLTextMeasure::width(m_ckbTitle->text(), measured);
}

QSize PCCheckBox_LineBreak::sizeHint() const
{
    const int width = titleLeft + int(std::ceil(titleWidth()));
    return {width, heightForWidth(width)};
}

QSize PCCheckBox_LineBreak::minimumSizeHint() const
{
    // As narrow as the box, one line high: a layout that narrows the control
    // asks heightForWidth for the lines, and a window sized from its
    // minimum does not grow by the lines of a title wrapped in the box's
    // width alone.
    return {titleLeft, sizeHint().height()};
}

int PCCheckBox_LineBreak::heightForWidth(int width) const
{
    return int(PCButtonGeometry::lineBreakHeight(titleWidth(), width));
}

void PCCheckBox_LineBreak::updateControl()
{
    const int lineHeight = heightForWidth(width());
    // Qt's origin is the top-left corner, so keeping it keeps the top edge.
    if (height() != lineHeight)
        resize(width(), lineHeight);
    m_ckb->setGeometry(5, 0, 20, 20);
    // The title wraps inside the control, right of the box.
    m_ckbTitle->setGeometry(titleLeft, 0, std::max(0, width() - titleLeft), lineHeight);
}

void PCCheckBox_LineBreak::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The box and the title follow the control's enabled flag by Qt's own rule.
    if (event->type() == QEvent::FontChange)
        updateControl();
}

void PCCheckBox_LineBreak::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_ckbTitle->isEnabled()) {
        event->ignore();
        return;
    }
    ckbClick();
}

void PCCheckBox_LineBreak::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateControl();
}

void PCCheckBox_LineBreak::ckbClick()
{
    m_ckb->mouseDown_SetState();
    if (m_target && m_action)
        m_action();
}
