#include "QVReportIssueViewController.h"

#include "HubrixWindowRegistry.h"
#include "OBLBundle.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "PCGenerallyButton.h"
#include "PCLinkButton.h"
#include "PCModalComboButton.h"
#include "QVBaseWindowController.h"
#include "DCCommonUtility.h"
#include "QVMessageBox.h"
#include "SymptomTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>

namespace {

QString reportText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), QStringLiteral("ReportIssue"));
}

QLabel* blackLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: black;"));
    return label;
}

} // namespace

QVReportIssueViewController::QVReportIssueViewController()
{
    setUuid(DCCommonUtility::createUUID());
}

std::unique_ptr<QWidget> QVReportIssueViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QGridLayout(view.get());
    layout->addWidget(blackLabel(reportText("UT_Symptom_Type"), view.get()), 0, 0);
    m_symptomPopUp = new PCModalComboButton(view.get());
    m_symptomPopUp->setAction([this](PCComboButton*) { symptom(); }, this);
    layout->addWidget(m_symptomPopUp, 0, 1);
    layout->addWidget(blackLabel(reportText("UT_Timestamp"), view.get()), 1, 0);
    m_timestampField = new QLineEdit(view.get());
    layout->addWidget(m_timestampField, 1, 1);
    layout->addWidget(blackLabel(QStringLiteral("%1 (%2)").arg(reportText("UT_Issue_description"),
                                                               reportText("UT_Reproduce_steps")),
                                 view.get()),
                      2, 0, 1, 2);
    m_descriptionView = new QPlainTextEdit(view.get());
    layout->addWidget(m_descriptionView, 3, 0, 1, 2);
    auto* link = new PCLinkButton(view.get());
    QFont linkFont = link->font();
    linkFont.setPointSize(13);
    link->setTitle(reportText("UT_User_Trial_Program_privacy"), linkFont, QColor());
    QObject::connect(link, &QAbstractButton::clicked, this, [this] { linkAction(); });
    layout->addWidget(link, 4, 0);
    auto* cancelButton = new PCGenerallyButton(view.get());
    cancelButton->setTitle(reportText("UT_Cancel"));
    QObject::connect(cancelButton, &QAbstractButton::clicked, this, [this] { cancel(); });
    auto* submitButton = new PCGenerallyButton(view.get());
    submitButton->setTitle(reportText("UT_Submit"));
    QObject::connect(submitButton, &QAbstractButton::clicked, this, [this] { submitAction(); });
    layout->addWidget(cancelButton, 5, 0);
    layout->addWidget(submitButton, 5, 1);
    // The controls exist only once the view is made; fill them now.
    QMetaObject::invokeMethod(this, [this] { viewDidLoad(); }, Qt::DirectConnection);
    return view;
}

void QVReportIssueViewController::viewDidLoad()
{
    if (!m_symptomPopUp)
        return;
    m_symptomPopUp->setEnabled(true);
    m_symptomPopUp->removeAllItems();
    for (int i = 0; i < SymptomTransfer::symptomCount; ++i)
        m_symptomPopUp->addItemWithObjectValue(SymptomTransfer::typeTransfer(i));
    m_symptomPopUp->selectItemAtIndex(-1);
    m_symptomType = -1;
}

void QVReportIssueViewController::symptom()
{
    m_symptomType = m_symptomPopUp->indexOfSelectedItem();
    m_symptomPopUp->selectItemAtIndex(m_symptomType);
}

void QVReportIssueViewController::linkAction()
{
    const QString page = OBLBundle::mainBundle().bundlePath() + QStringLiteral("/Help_UT/disclaimer.html");
    OBLPresenter::shared()->openUrl(QUrl::fromLocalFile(page));
}

void QVReportIssueViewController::cancel()
{
    setMessageResult(ResultCancel);
    closeWindow();
}

void QVReportIssueViewController::submitAction()
{
    const QString timestamp = m_timestampField ? m_timestampField->text().trimmed() : QString();
    const QString description = m_descriptionView ? m_descriptionView->toPlainText().trimmed() : QString();
    if (m_symptomType < 0 || timestamp.isEmpty() || description.isEmpty()) {
        OBLMainThread::async([this] { showMessageBox(); });
        return;
    }
    m_timestamp = timestamp;
    m_issueDescription = description;
    if (m_delegate)
        m_delegate->submitRepotrIssueWindow(*this);
}

void QVReportIssueViewController::showMessageBox()
{
    QVMessageBox::sharedQVMessageBox()->messageBox(reportText("UT_Report_issue/feedback"), 1,
                                                   reportText("UT_All_the_fields_are"),
                                                   reportText("UT_All_the_fields_are"));
}

void QVReportIssueViewController::closeWindow()
{
    HubrixWindowRegistry* registry = HubrixWindowRegistry::shared();
    if (registry && registry->hasMoreWindow())
        registry->closeWindowControllerWithUUID(uuid());
    else if (const auto controller = modalWC())
        controller->stopModal();
}
