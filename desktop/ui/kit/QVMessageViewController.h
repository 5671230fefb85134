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

    QString presenterKey() const override { return m_windowIdKey; }
    std::optional<OBLPresenter::MessageBox> presenterMessageBox() const override;

    int style() const { return m_style; }
    bool isSmaller() const { return m_isSmaller; }

private:
    QString m_title;
    int m_style;
    QString m_message;
    QString m_windowIdKey;
    bool m_isSmaller;
    QString m_okButnTitle;
};
