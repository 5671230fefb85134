#include "PCFOTAMessageWindowController.h"

#include "OBLPresenter.h"
#include "PCCommonButton.h"
#include "PCFOTAError.h"
#include "PCPopupMenu.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString messageWindowKey = QStringLiteral("PCFOTAMessageWindowController");

PCFOTAMessageWindowController* g_shownFOTAMessage = nullptr; // main thread only

} // namespace

PCFOTAMessageWindowController::PCFOTAMessageWindowController(const QString& title, qint64 style,
                                                             const QString& message)
    : m_title(title), m_message(message), m_messageStyle(style)
{
}

PCFOTAMessageWindowController::~PCFOTAMessageWindowController()
{
    leaveModalCount();
    if (g_shownFOTAMessage == this)
        g_shownFOTAMessage = nullptr;
}

PCCommonButton* PCFOTAMessageWindowController::okButn() const
{
    return static_cast<PCCommonButton*>(m_okButn.data());
}

PCCommonButton* PCFOTAMessageWindowController::cancelButn() const
{
    return static_cast<PCCommonButton*>(m_cancelButn.data());
}

qint64 PCFOTAMessageWindowController::runModal()
{
    m_messageResult = 0;
    QVBaseWindowController::countModalWindow(true);
    m_counted = true;
    // A menu left open would sit over the modal window and take its clicks.
    PCPopupMenu::closePopupMenu();
    OBLPresenter::shared()->runModalWindow(messageWindowKey, [this] { return makeWindow(); }, 0);
    // Closed some other way than by a button.
    leaveModalCount();
    return m_messageResult;
}

void PCFOTAMessageWindowController::ok()
{
    finish(1);
}

void PCFOTAMessageWindowController::cancel()
{
    finish(0);
}

void PCFOTAMessageWindowController::finish(qint64 result)
{
    m_messageResult = result;
    leaveModalCount();
    if (m_window)
        m_window->done(int(result));
}

void PCFOTAMessageWindowController::leaveModalCount()
{
    if (std::exchange(m_counted, false))
        QVBaseWindowController::countModalWindow(false);
}

void PCFOTAMessageWindowController::closeMessage()
{
    if (g_shownFOTAMessage)
        g_shownFOTAMessage->cancel();
}

std::unique_ptr<QDialog> PCFOTAMessageWindowController::makeWindow()
{
    auto window = std::make_unique<QDialog>();
    m_window = window.get();
    window->setObjectName(messageWindowKey);
    window->setWindowModality(Qt::ApplicationModal);
    window->setWindowTitle(m_title);
    auto* layout = new QVBoxLayout(window.get());
    m_messageTitleField = new QLabel(m_title, window.get());
    m_messageTitleField->setObjectName(QStringLiteral("messageTitleField"));
    m_messageField = new QLabel(m_message, window.get());
    m_messageField->setObjectName(QStringLiteral("messageField"));
    m_messageField->setWordWrap(true);
    layout->addWidget(m_messageTitleField);
    layout->addWidget(m_messageField);

    auto* okButton = new PCCommonButton(window.get());
    okButton->setObjectName(QStringLiteral("okButn"));
    okButton->setTitle(PCFOTAError::localizedText((m_messageStyle & StyleOK) ? QStringLiteral("OK")
                                                                              : QStringLiteral("Yes")));
    okButton->setVisible((m_messageStyle & (StyleOK | StyleYes)) != 0);
    auto* cancelButton = new PCCommonButton(window.get());
    cancelButton->setObjectName(QStringLiteral("cancelButn"));
    cancelButton->setTitle(PCFOTAError::localizedText((m_messageStyle & StyleCancel) ? QStringLiteral("Cancel")
                                                                                      : QStringLiteral("No")));
    cancelButton->setVisible((m_messageStyle & (StyleCancel | StyleNo)) != 0);
    m_okButn = okButton;
    m_cancelButn = cancelButton;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    layout->addLayout(buttons);
    QObject::connect(okButton, &QAbstractButton::clicked, window.get(), [this] { ok(); });
    QObject::connect(cancelButton, &QAbstractButton::clicked, window.get(), [this] { cancel(); });
    return window;
}

qint64 showFOTAMessage(const QString& title, qint64 style, const QString& message)
{
    PCFOTAMessageWindowController window(title, style, message);
    g_shownFOTAMessage = &window;
    const qint64 result = window.runModal();
    g_shownFOTAMessage = nullptr;
    return result;
}
