#include "QVToolTipViewController.h"

#include "HubrixConstants.h"
#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "PCControlName.h"
#include "PCLogControl.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

const QColor QVToolTipViewController::backgroundColor(40, 175, 225);

namespace {

// The view as laid out at its making: the text to the left of the close
// button, 11 points of margin above and below it.
constexpr int kViewWidth = 260;
constexpr int kTextX = 12;
constexpr int kTextTop = 11;
constexpr int kCloseSize = 20;
constexpr int kTextWidth = kViewWidth - kTextX - kCloseSize - 12;
constexpr int kTextPixelSize = 13;

} // namespace

QVToolTipViewController::QVToolTipViewController() = default;

std::unique_ptr<QWidget> QVToolTipViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(kViewWidth, 60);
    view->setAutoFillBackground(true);
    QPalette colours = view->palette();
    colours.setColor(QPalette::Window, backgroundColor);
    view->setPalette(colours);

    m_textField = new QLabel(view.get()); // owned by the view
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setWordWrap(true);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = m_textField->font();
    font.setPixelSize(kTextPixelSize);
    m_textField->setFont(font);
    QPalette text = m_textField->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    m_textField->setPalette(text);
    m_textField->setGeometry(kTextX, kTextTop, kTextWidth, 60 - 2 * kTextTop);

    m_closeButn = new QToolButton(view.get()); // owned by the view
    m_closeButn->setObjectName(QStringLiteral("closeButn"));
    m_closeButn->setAutoRaise(true);
    m_closeButn->setIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("tooltip_close"))));
    PCControlName::name(m_closeButn, "ControlName_Tip_Close");
    m_closeButn->setGeometry(kViewWidth - kCloseSize - 6, 6, kCloseSize, kCloseSize);
    connect(m_closeButn, &QToolButton::clicked, this, [this] { closeAction(); });
    return view;
}

QLabel* QVToolTipViewController::textField()
{
    view();
    return m_textField;
}

QToolButton* QVToolTipViewController::closeButn()
{
    view();
    return m_closeButn;
}

void QVToolTipViewController::loadContentViews(const QString& text)
{
    if (text.isNull())
        return;
    if (OBLMainThread::isMainThread()) {
        loadContentViewsMainThread(text);
        return;
    }
    OBLMainThread::async([controller = QPointer<QVToolTipViewController>(this), text] {
        if (controller)
            controller->loadContentViewsMainThread(text);
    });
}

void QVToolTipViewController::loadContentViewsMainThread(const QString& text)
{
    if (text.isNull())
        return;
    textField()->setText(text);
    adjustViewHeight(text);
}

void QVToolTipViewController::adjustViewHeight(const QString& text)
{
    QLabel* field = textField();
    const float fieldWidth = float(field->width());
    const qreal textHeight = HubrixConstants::heightOfString(text, &field->font(), fieldWidth);
    const int height = int(textHeight + 2 * kTextTop);
    QWidget* tip = view();
    tip->setGeometry(0, 0, tip->width(), height);
    field->setGeometry(field->x(), kTextTop, field->width(), height - 2 * kTextTop);
}

void QVToolTipViewController::closeAction()
{
    PCLogControl::outputLog("close toolTip");
    if (m_toolTipDelegate)
        m_toolTipDelegate->closeVC(this);
}
