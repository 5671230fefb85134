#include "PCDeviceSyncViewController.h"

#include "PCBookmarkSyncSettingViewController.h"
#include "PCCalendarSyncSettingViewController.h"
#include "PCDeviceMediaData.h"
#include "PCDocumentSyncSettingViewController.h"
#include "PCGallerySyncSettingViewController.h"
#include "PCMusicSyncSettingViewController.h"
#include "PCNavigationCenter.h"
#include "PCPeopleSyncSettingViewController.h"

#include <QPointer>
#include <QStackedLayout>
#include <QWidget>

PCDeviceSyncViewController::PCDeviceSyncViewController() = default;

PCDeviceSyncViewController::~PCDeviceSyncViewController()
{
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    releasePages(true);
}

std::unique_ptr<QWidget> PCDeviceSyncViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    auto* pages = new QStackedLayout(view.get());
    pages->setStackingMode(QStackedLayout::StackAll);
    pages->setContentsMargins(0, 0, 0, 0);
    return view;
}

void PCDeviceSyncViewController::addPage(PCMediaViewController& page)
{
    QWidget* pageView = page.view();
    view()->layout()->addWidget(pageView);
    pageView->setGeometry(view()->rect());
}

void PCDeviceSyncViewController::activate()
{
    view();
    PCMediaViewController::activate();
    if (!m_deviceDetailViewController) {
        m_deviceDetailViewController = OBLViewController::make<PCDeviceDetailViewController>();
        m_deviceDetailViewController->setDeviceDetailDelegate(this);
        addPage(*m_deviceDetailViewController);
    }
    m_activeViewController = m_deviceDetailViewController.get();
    m_deviceDetailViewController->view()->show();
    m_deviceDetailViewController->activate();
}

template<class Page>
PCMediaViewController* PCDeviceSyncViewController::settingPage(std::shared_ptr<Page>& field)
{
    if (!field) {
        field = OBLViewController::make<Page>();
        field->setSettingDelegate(this);
        addPage(*field);
        field->view()->hide();
    }
    return field.get();
}

void PCDeviceSyncViewController::deviceMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row)
{
    if (!row || !m_deviceDetailViewController || m_activeViewController != m_deviceDetailViewController.get())
        return;
    PCMediaViewController* page = nullptr;
    switch (row->storageType()) {
    case 1:
        page = settingPage(m_musicSyncSettingViewController);
        break;
    case 2:
        page = settingPage(m_gallerySyncSettingViewController);
        break;
    case 3:
        page = settingPage(m_peopleSyncSettingViewController);
        break;
    case 4:
        page = settingPage(m_calendarSyncSettingViewController);
        break;
    case 5:
        page = settingPage(m_documentSyncSettingViewController);
        break;
    case 6:
        page = settingPage(m_bookmarkSyncSettingViewController);
        break;
    default:
        return;
    }
    showViewController(page, m_activeViewController);
}

void PCDeviceSyncViewController::showViewController(PCMediaViewController* show, PCMediaViewController* hidden)
{
    if (!show || show == m_activeViewController)
        return;
    if (hidden && hidden->isViewLoaded())
        hidden->view()->hide();
    show->activate();
    show->view()->show();
    m_activeViewController = show;
    // The step names the pages by guarded pointers: a page let go of by
    // restoreView makes the step do nothing.
    const QPointer<PCMediaViewController> back(hidden);
    const QPointer<PCMediaViewController> shown(show);
    PCNavigationCenter::sharedPCNavigationCenter()->registerUndo(this, [this, back, shown] {
        if (back)
            showViewController(back.data(), shown.data());
    });
}

void PCDeviceSyncViewController::deviceMediaSettingFinished(PCMediaViewController*)
{
    PCNavigationCenter::sharedPCNavigationCenter()->undo();
    if (m_deviceDetailViewController)
        m_deviceDetailViewController->updateSyncState();
}

void PCDeviceSyncViewController::deviceSyncStarted()
{
    if (m_activeViewController != m_deviceDetailViewController.get())
        restoreView();
}

void PCDeviceSyncViewController::releasePages(bool detailToo)
{
    const auto release = [](auto& page) {
        if (!page)
            return;
        page->deactivate();
        page->releaseViewFromParent();
        page.reset();
    };
    release(m_musicSyncSettingViewController);
    release(m_gallerySyncSettingViewController);
    release(m_peopleSyncSettingViewController);
    release(m_calendarSyncSettingViewController);
    release(m_bookmarkSyncSettingViewController);
    release(m_documentSyncSettingViewController);
    if (detailToo)
        release(m_deviceDetailViewController);
    m_activeViewController = nullptr;
}

void PCDeviceSyncViewController::restoreView()
{
    releasePages(false);
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    if (!m_deviceDetailViewController)
        return;
    m_activeViewController = m_deviceDetailViewController.get();
    m_deviceDetailViewController->view()->show();
    m_deviceDetailViewController->activate();
}

void PCDeviceSyncViewController::deactivate()
{
    releasePages(true);
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    PCMediaViewController::deactivate();
}
