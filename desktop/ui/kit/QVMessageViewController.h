#pragma once
// The dialog of a message box: a title, a message and the buttons of its
// style bits, shown by the presenter as a message box under its window key.
#include "QVWindowViewController.h"

class QVMessageViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVMessageViewController(QString title, int style, QString message, QString windowIdKey, bool isSmaller = false,
                            QString okButnTitle = {});
    // The screen-lock form: a main text and two lines set out under it.
    QVMessageViewController(QString title, int style, QString message1, QString message2, QString message3,
                            QString windowIdKey);

    QString presenterKey() const override { return m_windowIdKey; }
    std::optional<OBLPresenter::MessageBox> presenterMessageBox() const override;

    int style() const { return m_style; }
    bool isSmaller() const { return m_isSmaller; }
    QString message() const { return m_message; }
    // The screen-lock form's two lines; empty otherwise.
    QString message1() const { return m_message1; }
    QString message2() const { return m_message2; }

private:
    QString m_title;
    int m_style;
    QString m_message;
    QString m_windowIdKey;
    bool m_isSmaller;
    QString m_okButnTitle;
    QString m_message1;
    QString m_message2;
};
