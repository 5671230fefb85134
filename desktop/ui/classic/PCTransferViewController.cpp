#include "PCTransferViewController.h"

#include "PCNavigationCenter.h"
#include "PCTransferEnterViewController.h"

#include <QPointer>
#include <QWidget>

PCTransferViewController::PCTransferViewController() = default;

PCTransferViewController::~PCTransferViewController()
{
    if (PCNavigationCenter::sharedPCNavigationCenter())
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    if (m_transferEnterViewController && m_transferEnterViewController->isViewLoaded())
        m_transferEnterViewController->releaseViewFromParent();
}

void PCTransferViewController::setTransferEnterViewController(std::shared_ptr<PCTransferEnterViewController> page)
{
    m_transferEnterViewController = std::move(page);
}

void PCTransferViewController::activate()
{
    PCMediaViewController::activate();
    if (!m_transferEnterViewController) {
        auto page = OBLViewController::make<PCTransferEnterViewController>();
        page->setMediaViewDelegate(this);
        QWidget* container = view();
        QWidget* child = page->view();
        child->setParent(container);
        child->setGeometry(container->rect());
        child->show();
        m_transferEnterViewController = std::move(page);
    }
    m_activeViewController = m_transferEnterViewController.get();
    setFocus();
    m_transferEnterViewController->activate();
}

void PCTransferViewController::deactivate()
{
    if (m_transferEnterViewController) {
        m_transferEnterViewController->deactivate();
        if (m_transferEnterViewController->isViewLoaded()) {
            m_transferEnterViewController->view()->hide();
            m_transferEnterViewController->releaseViewFromParent();
        }
        m_transferEnterViewController.reset();
    }
    m_activeViewController = nullptr;
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    PCMediaViewController::deactivate();
}

void PCTransferViewController::restore()
{
    PCTransferEnterViewController* entry = m_transferEnterViewController.get();
    if (!entry || m_activeViewController == entry)
        return;
    entry->view()->show();
    entry->activate();
    m_activeViewController = entry;
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
}

void PCTransferViewController::showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    if (hidden && hidden->isViewLoaded())
        hidden->view()->hide();
    if (shown) {
        shown->activate();
        shown->view()->show();
    }
    m_activeViewController = shown;
    const QPointer<PCMediaViewController> back(hidden);
    const QPointer<PCMediaViewController> forward(shown);
    PCNavigationCenter::sharedPCNavigationCenter()->registerUndo(
        this, [this, back, forward] { showViewController(back.data(), forward.data()); });
}

void PCTransferViewController::setFocus()
{
    if (m_activeViewController)
        m_activeViewController->setFocus();
}

void PCTransferViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerActivate(page);
}

void PCTransferViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerDeactivate(page);
}
