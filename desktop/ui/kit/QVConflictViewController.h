#pragma once
// The question asked when copied or moved items meet items of the same name
// at their target: Stop (2), Keep both (256) or Replace (512). Shown by the
// conflict form of QVMessageBox under its window key, so scripts answer it
// there (or press its buttons on the real window).
#include "QVWindowViewController.h"

#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;

class QVConflictViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    enum : int { ResultStop = 2, ResultKeepBoth = 256, ResultReplace = 512 };

    // windowIdKey: the key the presenter knows the dialog by; its uuid when empty.
    QVConflictViewController(QString title, QString message, QString windowIdKey = {});

    QString presenterKey() const override;

    QString title() const { return m_title; }
    QString message() const { return m_message; }

    // Main thread, after the view is loaded; null before.
    QLabel* titleField() const;
    QLabel* infoField() const;
    QPushButton* bothButn() const;
    QPushButton* replaceButn() const;
    QPushButton* stopButn() const;

    // Main thread: the buttons.
    void onStopAction();
    void onBothAction();
    void onReplaceAction();
    // With another dialog open only this one's window closes, by its uuid;
    // otherwise this dialog's modal run ends.
    void closeWindow();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void answer(int result);
    void adjustViewFrame();

    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_infoField;
    QPointer<QPushButton> m_bothButn;
    QPointer<QPushButton> m_replaceButn;
    QPointer<QPushButton> m_stopButn;
    // The view while it is made and after; its height as last laid out.
    QPointer<QWidget> m_view;
    qreal m_drawnHeight = 0;
    QString m_title;
    QString m_message;
    QString m_windowIdKey;
};
