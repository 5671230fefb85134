#include "PCUpdateMessageWindowController.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCPopupMenu.h"
#include "PCStdButton.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QLabel>
#include <QPalette>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 170;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 28;
constexpr int kEdge = 20;
// Update sits this far left of Remind.
constexpr int kButtonGap = 20;

void paintBlack(QLabel& label)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
}

} // namespace

PCUpdateMessageWindowController::PCUpdateMessageWindowController(QString windowNibName, QString title, qint64 style,
                                                                 QString message)
    : m_windowNibName(std::move(windowNibName))
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_messageStyle(style)
{
}

PCUpdateMessageWindowController::~PCUpdateMessageWindowController() = default;

qint64 PCUpdateMessageWindowController::runModal()
{
    m_messageResult = 0;
    m_running = true;
    QVBaseWindowController::countModalWindow(true);
    PCPopupMenu::closePopupMenu();
    const int result =
        OBLPresenter::shared()->runModalWindow(m_windowNibName, [this] { return makeWindow(); }, 0);
    // A run that ended without a button (a script, the window closed) still
    // leaves the count as it found it.
    if (m_running)
        finish(result == 1 ? 1 : 0);
    return m_messageResult;
}

void PCUpdateMessageWindowController::ok()
{
    finish(1);
}

void PCUpdateMessageWindowController::cancel()
{
    finish(0);
}

void PCUpdateMessageWindowController::finish(qint64 result)
{
    if (!m_running)
        return;
    m_running = false;
    m_messageResult = result;
    QVBaseWindowController::countModalWindow(false);
    if (QDialog* window = m_window.data())
        window->done(int(result));
}

std::unique_ptr<QDialog> PCUpdateMessageWindowController::makeWindow()
{
    auto window = std::make_unique<QDialog>();
    window->setWindowTitle(m_title);
    window->setFixedSize(kWidth, kHeight);
    m_messageTitleField = new QLabel(window.get());
    m_messageTitleField->setGeometry(kEdge, 16, kWidth - 2 * kEdge, 22);
    m_messageField = new QLabel(window.get());
    m_messageField->setWordWrap(true);
    m_messageField->setGeometry(kEdge, 44, kWidth - 2 * kEdge, kHeight - 44 - kButtonHeight - 2 * kEdge);
    m_cancelButn = new PCStdButton(window.get());
    m_cancelButn->setGeometry(kWidth - kEdge - kButtonWidth, kHeight - kEdge - kButtonHeight, kButtonWidth,
                              kButtonHeight);
    m_okButn = new PCStdButton(window.get());
    m_okButn->setGeometry(0, kHeight - kEdge - kButtonHeight, kButtonWidth, kButtonHeight);
    QObject::connect(m_okButn.data(), &QAbstractButton::clicked, window.get(), [this] { ok(); });
    QObject::connect(m_cancelButn.data(), &QAbstractButton::clicked, window.get(), [this] { cancel(); });
    m_window = window.get();
    windowDidLoad();
    return window;
}

void PCUpdateMessageWindowController::windowDidLoad()
{
    m_messageTitleField->setText(m_title);
    m_messageField->setText(m_message);
    paintBlack(*m_messageTitleField);
    paintBlack(*m_messageField);
    m_okButn->setVisible(m_messageStyle & 1);
    m_cancelButn->setVisible(m_messageStyle & 2);
    // Remind widens to its title keeping its right edge; Update follows it.
    m_cancelButn->setIsAutoResize(true);
    m_cancelButn->setAutoResizeAlign(2);
    m_cancelButn->setTitle(OBLLocalization::localizedString(QStringLiteral("IDS_Update_Remind")));
    m_okButn->setTitle(OBLLocalization::localizedString(QStringLiteral("IDS_Update_Update")));
    QRect update = m_okButn->geometry();
    update.moveLeft(m_cancelButn->geometry().x() - update.width() - kButtonGap);
    m_okButn->setGeometry(update);
}

QLabel* PCUpdateMessageWindowController::messageField() const
{
    return m_messageField.data();
}

QLabel* PCUpdateMessageWindowController::messageTitleField() const
{
    return m_messageTitleField.data();
}

PCStdButton* PCUpdateMessageWindowController::okButn() const
{
    return m_okButn.data();
}

PCStdButton* PCUpdateMessageWindowController::cancelButn() const
{
    return m_cancelButn.data();
}
