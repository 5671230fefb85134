#pragma once
// The update notice: a title, a message and the buttons of its style bits
// (0x01 "IDS_Update_Update", answering 1; 0x02 "IDS_Update_Remind",
// answering 0). The presenter knows it by its title.
#include "QVWindowViewController.h"

class QVUpdateMessageViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVUpdateMessageViewController(QString title, int style, QString message);

    QString presenterKey() const override { return m_title; }
    std::optional<OBLPresenter::MessageBox> presenterMessageBox() const override;

private:
    QString m_title;
    int m_messageStyle;
    QString m_message;
};
