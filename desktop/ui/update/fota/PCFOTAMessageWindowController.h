#pragma once
// The firmware side's own question window: a title, a message and up to two
// buttons chosen by the style bits (1 OK, 2 Cancel, 4 Yes, 8 No). The first
// button answers 1, the second 0. Shown modally through the presenter under
// "PCFOTAMessageWindowController"; while it runs it counts as an open
// modal window. The firmware windows themselves ask through the shared
// message boxes.
//
// Main thread only.
#include <QPointer>
#include <QString>

#include <memory>

class PCCommonButton;
class QDialog;
class QLabel;

class PCFOTAMessageWindowController
{
public:
    enum Style : qint64 { StyleOK = 1, StyleCancel = 2, StyleYes = 4, StyleNo = 8 };

    PCFOTAMessageWindowController(const QString& title, qint64 style, const QString& message);
    ~PCFOTAMessageWindowController();
    PCFOTAMessageWindowController(const PCFOTAMessageWindowController&) = delete;
    PCFOTAMessageWindowController& operator=(const PCFOTAMessageWindowController&) = delete;

    const QString& title() const { return m_title; }
    const QString& message() const { return m_message; }
    qint64 messageStyle() const { return m_messageStyle; }
    qint64 messageResult() const { return m_messageResult; }

    // Closes any open menu, runs the window and answers messageResult (0
    // when the window closed without a button).
    qint64 runModal();
    void ok();
    void cancel();

    // Cancels the window shown through showFOTAMessage, if any.
    static void closeMessage();

    // The window's parts while it runs; null otherwise.
    QLabel* messageTitleField() const { return m_messageTitleField; }
    QLabel* messageField() const { return m_messageField; }
    PCCommonButton* okButn() const;
    PCCommonButton* cancelButn() const;

private:
    std::unique_ptr<QDialog> makeWindow();
    void finish(qint64 result);
    void leaveModalCount();

    QString m_title;
    QString m_message;
    qint64 m_messageStyle = 0;
    qint64 m_messageResult = 0;
    bool m_counted = false;
    QPointer<QDialog> m_window;
    QPointer<QLabel> m_messageTitleField;
    QPointer<QLabel> m_messageField;
    QPointer<QWidget> m_okButn;
    QPointer<QWidget> m_cancelButn;
};

// Creates the window, holds it as the one shown while it runs, and answers
// its result.
qint64 showFOTAMessage(const QString& title, qint64 style, const QString& message);
