#pragma once
// The older window's update reminder: a title, a message and the buttons of
// its style bits (1 Update, answering 1; 2 Remind, answering 0). runModal
// shows it through the presenter under the interface file's name, counted as
// an open modal window while it runs. Main thread.
#include <QPointer>
#include <QString>

#include <memory>

class PCStdButton;
class QDialog;
class QLabel;
class QWidget;

class PCUpdateMessageWindowController
{
public:
    PCUpdateMessageWindowController(QString windowNibName, QString title, qint64 style, QString message);
    ~PCUpdateMessageWindowController();
    PCUpdateMessageWindowController(const PCUpdateMessageWindowController&) = delete;
    PCUpdateMessageWindowController& operator=(const PCUpdateMessageWindowController&) = delete;

    QString windowNibName() const { return m_windowNibName; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    qint64 messageStyle() const { return m_messageStyle; }
    qint64 messageResult() const { return m_messageResult; }

    // 1 when the user chose Update, 0 for Remind (or a window closed without
    // a button).
    qint64 runModal();
    void ok();
    void cancel();

    // The window's parts while it is shown (null otherwise).
    QLabel* messageField() const;
    QLabel* messageTitleField() const;
    PCStdButton* okButn() const;
    PCStdButton* cancelButn() const;

private:
    std::unique_ptr<QDialog> makeWindow();
    void windowDidLoad();
    void finish(qint64 result);

    QString m_windowNibName;
    QString m_title;
    QString m_message;
    qint64 m_messageStyle = 0;
    qint64 m_messageResult = 0;
    bool m_running = false;
    QPointer<QDialog> m_window;
    QPointer<QLabel> m_messageField;
    QPointer<QLabel> m_messageTitleField;
    QPointer<PCStdButton> m_okButn;
    QPointer<PCStdButton> m_cancelButn;
};
