#pragma once
// The report's progress window: its title and a bar from 0 to 100 percent.
#include "QVWindowViewController.h"

#include "PCProgressIndicator.h"

#include <QPointer>


class QVUploadLogFolesViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    explicit QVUploadLogFolesViewController(const QString& title);

    QString presenterKey() const override { return QStringLiteral("QVUploadLogFolesViewController"); }
    QString title() const { return m_title; }
    // Main thread.
    void loadProgress(quint64 percent);
    void closeWindow();
    // The bar's value, 0 to 1.
    double progressValue() const;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QString m_title;
    QPointer<PCProgressIndicator> m_progressBar;
};
