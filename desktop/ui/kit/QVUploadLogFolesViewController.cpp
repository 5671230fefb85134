#include "QVUploadLogFolesViewController.h"

#include "HubrixWindowRegistry.h"
#include "PCProgressIndicator.h"
#include "QVBaseWindowController.h"
#include "DCCommonUtility.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

QVUploadLogFolesViewController::QVUploadLogFolesViewController(const QString& title)
    : m_title(title)
{
    setUuid(DCCommonUtility::createUUID());
}

std::unique_ptr<QWidget> QVUploadLogFolesViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    auto* titleField = new QLabel(m_title, view.get());
    titleField->setStyleSheet(QStringLiteral("color: black;"));
    layout->addWidget(titleField);
    m_progressBar = new PCProgressIndicator(view.get());
    m_progressBar->setBackgroundImage(QPixmap(QStringLiteral(":/images/bg_player_progress.png")));
    m_progressBar->setProgressImage(QPixmap(QStringLiteral(":/images/bg_player_thumb.png")));
    m_progressBar->update();
    layout->addWidget(m_progressBar);
    return view;
}

void QVUploadLogFolesViewController::loadProgress(quint64 percent)
{
    view();
    m_progressBar->setDoubleValue(double(percent) / 100.0);
    m_progressBar->update();
}

double QVUploadLogFolesViewController::progressValue() const
{
    return m_progressBar ? m_progressBar->doubleValue() : 0.0;
}

void QVUploadLogFolesViewController::closeWindow()
{
    setMessageResult(ResultOK);
    HubrixWindowRegistry* registry = HubrixWindowRegistry::shared();
    if (registry && registry->hasMoreWindow())
        registry->closeWindowControllerWithUUID(uuid());
    else if (const auto controller = modalWC())
        controller->stopModal();
}
