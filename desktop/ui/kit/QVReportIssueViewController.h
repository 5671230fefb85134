#pragma once
// The problem-report form: a symptom, when it happened and what was done.
// Submitting an incomplete form shows the "all fields" box and keeps it open.
#include "QVWindowViewController.h"

#include "PCModalComboButton.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class PCLinkButton;
class PCGenerallyButton;
class QLabel;
class QVReportIssueViewController;

class QVReportIssueDelegate
{
public:
    virtual ~QVReportIssueDelegate() = default;
    virtual void submitRepotrIssueWindow(QVReportIssueViewController& form) = 0;
};

class QVReportIssueViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVReportIssueViewController();

    // One form at a time: scripts answer it by its class name.
    QString presenterKey() const override { return QStringLiteral("QVReportIssueViewController"); }

    void viewDidLoad();
    void linkAction();
    void symptom();
    void cancel();
    void submitAction();
    void showMessageBox();
    void closeWindow();

    QVReportIssueDelegate* repotrIssueDelegate() const { return m_delegate; }
    void setRepotrIssueDelegate(QVReportIssueDelegate* delegate) { m_delegate = delegate; }
    int symptomType() const { return m_symptomType; }
    void setSymptomType(int value) { m_symptomType = value; }
    QString timestamp() const { return m_timestamp; }
    void setTimestamp(const QString& value) { m_timestamp = value; }
    QString issueDescription() const { return m_issueDescription; }
    void setIssueDescription(const QString& value) { m_issueDescription = value; }

    // The controls, for whoever drives the form without a mouse.
    PCModalComboButton* symptomPopUp() const { return m_symptomPopUp; }
    QLineEdit* timestampField() const { return m_timestampField; }
    QPlainTextEdit* descriptionView() const { return m_descriptionView; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QVReportIssueDelegate* m_delegate = nullptr;
    int m_symptomType = -1;
    QString m_timestamp;
    QString m_issueDescription;
    QPointer<PCModalComboButton> m_symptomPopUp;
    QPointer<QLineEdit> m_timestampField;
    QPointer<QPlainTextEdit> m_descriptionView;
};
