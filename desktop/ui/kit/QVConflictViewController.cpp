#include "QVConflictViewController.h"

#include "DCCommonUtility.h"
#include "HubrixConstants.h"
#include "HubrixWindowRegistry.h"
#include "OBLLocalization.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRectF>
#include <QWidget>

#include <cmath>

namespace {

// The dialog as drawn: frames in points, (x, y, width, height) from the
// bottom left, before adjustViewFrame fits it to its message.
constexpr qreal conflictViewWidth = 440;
constexpr QRectF conflictTitleFrame{20, 122, 400, 20};
constexpr QRectF conflictInfoFrame{20, 78, 400, 34};
constexpr QRectF conflictStopFrame{20, 13, 96, 28};
constexpr QRectF conflictBothFrame{208, 13, 110, 28};
constexpr QRectF conflictReplaceFrame{324, 13, 96, 28};

QString conflictText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

// Bottom-left frames become widget geometry in a view of the given height.
void placeInView(QWidget* widget, const QRectF& frame, qreal viewHeight)
{
    widget->setGeometry(QRectF(frame.x(), viewHeight - frame.y() - frame.height(), frame.width(), frame.height())
                            .toRect());
}

QRectF bottomLeftFrame(const QWidget* widget, qreal viewHeight)
{
    const QRect geometry = widget->geometry();
    return {qreal(geometry.x()), viewHeight - geometry.y() - geometry.height(), qreal(geometry.width()),
            qreal(geometry.height())};
}

void blackText(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    widget->setPalette(palette);
}

} // namespace

QVConflictViewController::QVConflictViewController(QString title, QString message, QString windowIdKey)
    : m_title(std::move(title)), m_message(std::move(message)), m_windowIdKey(std::move(windowIdKey))
{
    setUuid(DCCommonUtility::createUUID());
}

QString QVConflictViewController::presenterKey() const
{
    return m_windowIdKey.isEmpty() ? uuid() : m_windowIdKey;
}

QLabel* QVConflictViewController::titleField() const
{
    return m_titleField;
}

QLabel* QVConflictViewController::infoField() const
{
    return m_infoField;
}

QPushButton* QVConflictViewController::bothButn() const
{
    return m_bothButn;
}

QPushButton* QVConflictViewController::replaceButn() const
{
    return m_replaceButn;
}

QPushButton* QVConflictViewController::stopButn() const
{
    return m_stopButn;
}

std::unique_ptr<QWidget> QVConflictViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVConflictViewController"));
    const qreal drawnHeight = conflictTitleFrame.y() + conflictTitleFrame.height() + 10;
    view->resize(int(conflictViewWidth), int(drawnHeight));

    m_titleField = new QLabel(view.get());
    m_titleField->setObjectName(QStringLiteral("titleField"));
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPointSizeF(13);
    titleFont.setBold(true);
    m_titleField->setFont(titleFont);
    m_infoField = new QLabel(view.get());
    m_infoField->setObjectName(QStringLiteral("infoField"));
    m_infoField->setWordWrap(true);
    m_infoField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont infoFont(QStringLiteral("DejaVu Sans"));
    infoFont.setPointSizeF(11);
    m_infoField->setFont(infoFont);

    m_stopButn = new QPushButton(view.get());
    m_stopButn->setObjectName(QStringLiteral("stopButn"));
    m_bothButn = new QPushButton(view.get());
    m_bothButn->setObjectName(QStringLiteral("bothButn"));
    m_replaceButn = new QPushButton(view.get());
    m_replaceButn->setObjectName(QStringLiteral("replaceButn"));
    m_replaceButn->setDefault(true);
    placeInView(m_titleField, conflictTitleFrame, drawnHeight);
    placeInView(m_infoField, conflictInfoFrame, drawnHeight);
    placeInView(m_stopButn, conflictStopFrame, drawnHeight);
    placeInView(m_bothButn, conflictBothFrame, drawnHeight);
    placeInView(m_replaceButn, conflictReplaceFrame, drawnHeight);
    connect(m_stopButn, &QPushButton::clicked, this, &QVConflictViewController::onStopAction);
    connect(m_bothButn, &QPushButton::clicked, this, &QVConflictViewController::onBothAction);
    connect(m_replaceButn, &QPushButton::clicked, this, &QVConflictViewController::onReplaceAction);

    m_titleField->setText(m_title);
    m_infoField->setText(m_message);
    blackText(m_titleField);
    blackText(m_infoField);
    m_stopButn->setText(conflictText("Files_Conflict_Button_Stop"));
    m_bothButn->setText(conflictText("Files_Duplicae_Button_Both"));
    m_replaceButn->setText(conflictText("Files_Conflict_Button_Replace"));

    // The fit reads the frames back in bottom-left terms of the view as drawn.
    m_drawnHeight = drawnHeight;
    m_view = view.get();
    adjustViewFrame();
    return view;
}

void QVConflictViewController::adjustViewFrame()
{
    QWidget* view = m_view;
    if (!view || !m_infoField || !m_titleField || !m_stopButn)
        return;
    const qreal oldHeight = m_drawnHeight;
    const QRectF stop = bottomLeftFrame(m_stopButn, oldHeight);
    const QRectF title = bottomLeftFrame(m_titleField, oldHeight);
    QRectF info = bottomLeftFrame(m_infoField, oldHeight);
    const QFont infoFont = m_infoField->font();
    const qreal messageHeight =
        std::ceil(HubrixConstants::heightOfString(m_infoField->text(), &infoFont, info.width()));

    const qreal height = stop.y() + stop.height() + 40 + title.height() + 15 + messageHeight;
    QPushButton* const buttons[] = {m_stopButn, m_bothButn, m_replaceButn};
    QRectF buttonFrames[3];
    for (int i = 0; i < 3; ++i) {
        buttonFrames[i] = bottomLeftFrame(buttons[i], oldHeight);
        buttonFrames[i].moveTop(13); // y from the bottom
    }
    info = QRectF(info.x(), buttonFrames[0].y() + buttonFrames[0].height() + 1 + 40, info.width(), messageHeight);
    const QRectF titleFrame(title.x(), info.y() + info.height() + 4, title.width(), title.height());

    view->setFixedSize(view->width(), int(height));
    m_drawnHeight = height;
    for (int i = 0; i < 3; ++i)
        placeInView(buttons[i], buttonFrames[i], height);
    placeInView(m_infoField, info, height);
    placeInView(m_titleField, titleFrame, height);
}

void QVConflictViewController::onStopAction()
{
    answer(ResultStop);
}

void QVConflictViewController::onBothAction()
{
    answer(ResultKeepBoth);
}

void QVConflictViewController::onReplaceAction()
{
    answer(ResultReplace);
}

void QVConflictViewController::answer(int result)
{
    setMessageResult(result);
    closeWindow();
}

void QVConflictViewController::closeWindow()
{
    HubrixWindowRegistry* registry = HubrixWindowRegistry::shared();
    if (registry && registry->hasMoreWindow()) {
        registry->closeWindowControllerWithUUID(uuid());
        return;
    }
    if (const auto controller = modalWC()) {
        controller->stopModal();
        return;
    }
    // Shown straight through the presenter, without a window controller.
    if (isViewLoaded()) {
        if (auto* window = qobject_cast<QDialog*>(view()->window()))
            window->done(messageResult());
    }
}
