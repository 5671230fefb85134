#include "QVUpdateMessageViewController.h"

#include "HubrixConstants.h"
#include "OBLLocalization.h"
#include "OBLViewFrame.h"
#include "DCCommonUtility.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The reminder as drawn before it is fitted to its message (y-up).
constexpr qreal kViewWidth = 420;
constexpr qreal kViewHeight = 150;
constexpr QRectF kTitleFrame{20, 108, 380, 20};
constexpr QRectF kInfoFrame{20, 64, 380, 34};
constexpr QRectF kCancelFrame{310, 13, 90, 28};
constexpr QRectF kOkFrame{214, 13, 90, 28};
constexpr qreal kButtonGap = 12;
constexpr qreal kButtonsBottom = 19;

QFont reminderFont(qreal pointSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QLabel* makeField(QWidget* parent, const char* name, const QFont& font, bool wraps)
{
    auto* field = new QLabel(parent); // owned by the view
    field->setObjectName(QString::fromLatin1(name));
    field->setFont(font);
    field->setWordWrap(wraps);
    field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    field->setPalette(palette);
    return field;
}

QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent); // owned by the view
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

qreal topOf(const QRectF& frame)
{
    return frame.y() + frame.height();
}

} // namespace

QVUpdateMessageViewController::QVUpdateMessageViewController(QString title, int style, QString message)
    : m_title(std::move(title)), m_messageStyle(style), m_message(std::move(message))
{
    setUuid(DCCommonUtility::createUUID());
}

std::optional<OBLPresenter::MessageBox> QVUpdateMessageViewController::presenterMessageBox() const
{
    OBLPresenter::MessageBox box;
    box.key = m_title;
    box.title = m_title;
    box.text = m_message;
    box.cancelResult = ResultCancel;
    box.defaultResult = ResultOK;
    if (m_messageStyle & 0x01)
        box.buttons.append({OBLLocalization::localizedString(QStringLiteral("IDS_Update_Update")), ResultOK});
    if (m_messageStyle & 0x02)
        box.buttons.append({OBLLocalization::localizedString(QStringLiteral("IDS_Update_Remind")), ResultCancel});
    return box;
}

std::unique_ptr<QWidget> QVUpdateMessageViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVUpdateMessageViewController"));
    view->resize(int(kViewWidth), int(kViewHeight));
    m_root = view.get();
    m_titleField = makeField(view.get(), "titleField", reminderFont(13, true), false);
    m_infoField = makeField(view.get(), "infoField", reminderFont(11), true);
    m_cancelButn = makeButton(view.get(), "cancelButn");
    m_okButn = makeButton(view.get(), "okButn");
    OBLViewFrame::setFrame(m_titleField, kTitleFrame);
    OBLViewFrame::setFrame(m_infoField, kInfoFrame);
    OBLViewFrame::setFrame(m_cancelButn, kCancelFrame);
    OBLViewFrame::setFrame(m_okButn, kOkFrame);
    m_titleField->setText(m_title);
    m_infoField->setText(m_message);
    m_okButn->setVisible(m_messageStyle & 0x01);
    m_cancelButn->setVisible(m_messageStyle & 0x02);
    connect(m_okButn, &QPushButton::clicked, this, &QVUpdateMessageViewController::ok);
    connect(m_cancelButn, &QPushButton::clicked, this, &QVUpdateMessageViewController::cancel);
    adjustViewFrame();
    return view;
}

void QVUpdateMessageViewController::adjustViewFrame()
{
    if (!m_root)
        return;
    // Frames as the view was drawn, before any fitting.
    QRectF cancel = kCancelFrame;
    QRectF ok = kOkFrame;
    QRectF title = kTitleFrame;
    QRectF info = kInfoFrame;
    // Cancel fits its title, keeping its right edge; OK stands 12 points to its left.
    m_cancelButn->setText(OBLLocalization::localizedString(QStringLiteral("IDS_Update_Remind")));
    m_okButn->setText(OBLLocalization::localizedString(QStringLiteral("IDS_Update_Update")));
    const qreal right = cancel.right();
    cancel.setWidth(std::max<qreal>(m_cancelButn->sizeHint().width(), 1));
    cancel.moveLeft(right - cancel.width());
    ok.setWidth(std::max<qreal>(m_okButn->sizeHint().width(), 1));
    ok.moveLeft(cancel.x() - ok.width() - kButtonGap);

    const QFont font = m_infoField->font();
    const qreal messageHeight = HubrixConstants::heightOfString(m_message, &font, info.width());
    const qreal height = topOf(cancel) + 40 + title.height() + 15 + messageHeight;
    m_root->resize(int(kViewWidth), int(std::ceil(height)));

    cancel.moveTop(kButtonsBottom);
    ok.moveTop(kButtonsBottom);
    info.moveTop(topOf(cancel) + 41);
    info.setHeight(messageHeight);
    title.moveTop(topOf(info) + 4);
    OBLViewFrame::setFrame(m_cancelButn, cancel);
    OBLViewFrame::setFrame(m_okButn, ok);
    OBLViewFrame::setFrame(m_infoField, info);
    OBLViewFrame::setFrame(m_titleField, title);
}

void QVUpdateMessageViewController::ok()
{
    setMessageResult(ResultOK);
    closeWindow();
}

void QVUpdateMessageViewController::cancel()
{
    setMessageResult(ResultCancel);
    closeWindow();
}

QLabel* QVUpdateMessageViewController::titleField() const
{
    return m_titleField;
}

QLabel* QVUpdateMessageViewController::infoField() const
{
    return m_infoField;
}

QPushButton* QVUpdateMessageViewController::okButn() const
{
    return m_okButn;
}

QPushButton* QVUpdateMessageViewController::cancelButn() const
{
    return m_cancelButn;
}
