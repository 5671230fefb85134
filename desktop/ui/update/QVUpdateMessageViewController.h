#pragma once
// The update reminder: a title, a message and the buttons of its style bits
// (0x01 "IDS_Update_Update", answering 1; 0x02 "IDS_Update_Remind",
// answering 0), laid out to the message's height. The presenter knows it by
// its title. Frames are y-up (OBLViewFrame).
#include "QVWindowViewController.h"

#include <QPointer>

class QLabel;
class QPushButton;

class QVUpdateMessageViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVUpdateMessageViewController(QString title, int style, QString message);

    QString presenterKey() const override { return m_title; }
    std::optional<OBLPresenter::MessageBox> presenterMessageBox() const override;
    bool drawsOwnMessageBox() const override { return true; }

    int messageStyle() const { return m_messageStyle; }

    // Main thread, once the view is loaded.
    QLabel* titleField() const;
    QLabel* infoField() const;
    QPushButton* okButn() const;
    QPushButton* cancelButn() const;
    // Fits the view to the message: buttons 19 points from the bottom, the
    // message above them, the title above the message.
    void adjustViewFrame();

    // 1 and 0, then the window closes.
    void ok() override;
    void cancel() override;
    bool respondsToOk() const override { return m_messageStyle & 0x01; }
    bool respondsToCancel() const override { return m_messageStyle & 0x02; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QString m_title;
    int m_messageStyle;
    QString m_message;
    QPointer<QWidget> m_root;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_infoField;
    QPointer<QPushButton> m_okButn;
    QPointer<QPushButton> m_cancelButn;
};
