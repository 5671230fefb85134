#include "PCDeviceViewController.h"

#include "OBLLocalization.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncViewController.h"
#include "PCNavigationCenter.h"
#include "PCPageHeader.h"
#include "PCSyncDevice.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int tabGap = 20;

QString panelText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

std::unique_ptr<QWidget> placeholderView(const char* name)
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(name));
    return view;
}

} // namespace

std::unique_ptr<QWidget> PCDeviceMusicViewController::loadView()
{
    return placeholderView(nibName);
}

std::unique_ptr<QWidget> PCDeviceGalleryViewController::loadView()
{
    return placeholderView(nibName);
}

PCDeviceViewController::PCDeviceViewController() = default;

PCDeviceViewController::~PCDeviceViewController()
{
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    for (PCMediaViewController* page :
         {static_cast<PCMediaViewController*>(m_deviceSyncViewController.get()),
          static_cast<PCMediaViewController*>(m_deviceMusicViewController.get()),
          static_cast<PCMediaViewController*>(m_deviceGalleryViewController.get()),
          static_cast<PCMediaViewController*>(m_deviceSettingViewController.get())}) {
        if (page)
            page->releaseViewFromParent();
    }
}

std::unique_ptr<QWidget> PCDeviceViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    auto* layout = new QStackedLayout(view.get());
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->setContentsMargins(0, 0, 0, 0);
    m_groupView = new PCBackgroundView(view.get());
    m_groupView->setObjectName(QStringLiteral("groupView"));
    m_groupView->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
    layout->addWidget(m_groupView);

    m_titleButn = new PCTitleButton(m_groupView);
    m_titleButn->setObjectName(QStringLiteral("titleButn"));
    m_titleButn->setGeometry(titleFrame);
    // The panel's title stands in the row of its tabs, in their font: drawn
    // lit it would read as a second chosen tab, so its on state keeps the
    // plain colour and only the shown tab is lit.
    m_titleButn->setTitleColor(PCTitleButton::defaultNormalColor(), PCTitleButton::defaultNormalColor());
    PCPageHeader::fitTitle(m_titleButn, panelText("DEVICE_SETTINGS"));
    m_titleButn->setState(1);
    connect(m_titleButn, &QAbstractButton::clicked, this, [this] { title(); });

    auto* tabs = new QWidget(m_groupView);
    tabs->setObjectName(QStringLiteral("tabButtons"));
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(tabGap);
    const auto tabButton = [&](const char* name, const char* key) {
        auto* button = new PCTitleButton(tabs);
        button->setObjectName(QString::fromLatin1(name));
        button->setTitleColor(Qt::black, PCTitleButton::defaultHighlightColor());
        // Sized as the other pages' mode buttons are, in the title's font.
        PCPageHeader::fitTitle(button, panelText(key));
        button->setMinimumSize(button->width(), 30);
        tabRow->addWidget(button);
        return button;
    };
    m_galleryButn = tabButton("galleryButn", "DEVICE_GALLERY");
    m_musicButn = tabButton("musicButn", "DEVICE_MUSIC");
    m_syncButn = tabButton("syncButn", "DEVICE_SYNCHRONIZE");
    m_editButn = tabButton("editButn", "RightMenu_Edit");
    m_galleryButn->hide();
    m_musicButn->hide();
    m_syncButn->setState(1);
    m_editButn->setState(0);
    tabRow->addStretch(1);
    connect(m_syncButn, &QAbstractButton::clicked, this, [this] { sync(); });
    connect(m_editButn, &QAbstractButton::clicked, this, [this] { edit(m_editButn); });
    connect(m_musicButn, &QAbstractButton::clicked, this, [this] { music(); });
    connect(m_galleryButn, &QAbstractButton::clicked, this, [this] { gallery(); });

    m_deviceView = new QWidget(m_groupView);
    m_deviceView->setObjectName(QStringLiteral("deviceView"));
    auto* pages = new QStackedLayout(m_deviceView);
    pages->setStackingMode(QStackedLayout::StackAll);
    pages->setContentsMargins(0, 0, 0, 0);
    auto* group = new QVBoxLayout(m_groupView);
    group->setContentsMargins(0, tabTop, 0, 0);
    auto* tabPlace = new QHBoxLayout;
    tabPlace->addSpacing(m_titleButn->geometry().right() + 1 + tabGap);
    tabPlace->addWidget(tabs, 1);
    group->addLayout(tabPlace);
    group->addWidget(m_deviceView, 1);
    return view;
}

template<class Page>
Page* PCDeviceViewController::tab(std::shared_ptr<Page>& field, QWidget* host)
{
    if (!field) {
        field = OBLViewController::make<Page>();
        QWidget* pageView = field->view();
        host->layout()->addWidget(pageView);
        pageView->setGeometry(host->rect());
        pageView->hide();
    }
    return field.get();
}

void PCDeviceViewController::setTabStates(int gallery, int music, int edit, int sync)
{
    m_galleryButn->setState(gallery);
    m_musicButn->setState(music);
    m_editButn->setState(edit);
    m_syncButn->setState(sync);
}

void PCDeviceViewController::activate()
{
    view();
    PCMediaViewController::activate();
    PCDeviceSyncViewController* syncTab = tab(m_deviceSyncViewController, m_deviceView);
    syncTab->view()->show();
    m_activeDeviceViewController = syncTab;
    refreshDevice();
}

void PCDeviceViewController::refreshDevice()
{
    if (m_deviceSyncViewController)
        m_deviceSyncViewController->activate();
    if (m_deviceSettingViewController)
        m_deviceSettingViewController->activate();
    if (m_activeDeviceViewController && m_activeDeviceViewController != m_deviceSyncViewController.get())
        showViewController(m_deviceSyncViewController.get(), m_activeDeviceViewController);
    m_syncButn->setState(1);
    m_editButn->setState(0);
}

void PCDeviceViewController::showViewController(PCMediaViewController* show, PCMediaViewController* hidden)
{
    if (!show || show == m_activeDeviceViewController)
        return;
    if (hidden && hidden->isViewLoaded())
        hidden->view()->hide();
    show->view()->show();
    show->activate();
    m_activeDeviceViewController = show;
}

void PCDeviceViewController::sync()
{
    view();
    PCDeviceSyncViewController* syncTab = tab(m_deviceSyncViewController, m_deviceView);
    if (m_activeDeviceViewController == syncTab)
        syncTab->restoreView();
    else
        showViewController(syncTab, m_activeDeviceViewController);
    setTabStates(0, 0, 0, 1);
}

void PCDeviceViewController::edit(PCTitleButton* sender)
{
    view();
    if (!PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        if (sender)
            sender->setState(0);
        return;
    }
    PCDeviceSettingsViewController* settings = tab(m_deviceSettingViewController, m_deviceView);
    settings->setDeviceSettingDelegate(this);
    showViewController(settings, m_activeDeviceViewController);
    setTabStates(0, 0, 1, 0);
}

void PCDeviceViewController::music()
{
    view();
    showViewController(tab(m_deviceMusicViewController, m_deviceView), m_activeDeviceViewController);
    setTabStates(0, 1, 0, 0);
}

void PCDeviceViewController::gallery()
{
    view();
    showViewController(tab(m_deviceGalleryViewController, m_deviceView), m_activeDeviceViewController);
    setTabStates(1, 0, 0, 0);
}

void PCDeviceViewController::title()
{
    if (m_titleButn)
        m_titleButn->setState(1);
}

void PCDeviceViewController::phoneSetting()
{
    view();
    if (m_deviceSettingViewController && m_deviceSettingViewController->isViewLoaded() &&
        m_deviceSettingViewController->view()->isVisible())
        return;
    if (!m_deviceSettingViewController) {
        // Over the whole panel, not into the tab area.
        m_deviceSettingViewController = OBLViewController::make<PCDeviceSettingsViewController>();
        m_deviceSettingViewController->setDeviceSettingDelegate(this);
        QWidget* pageView = m_deviceSettingViewController->view();
        view()->layout()->addWidget(pageView);
        pageView->setGeometry(view()->rect());
    }
    m_deviceSettingViewController->view()->raise();
    showViewController(m_deviceSettingViewController.get(), m_activeDeviceViewController);
    m_deviceSettingViewController->activate();
}

void PCDeviceViewController::deactivate()
{
    const auto release = [](auto& page) {
        if (!page)
            return;
        page->deactivate();
        page->releaseViewFromParent();
        page.reset();
    };
    release(m_deviceGalleryViewController);
    release(m_deviceMusicViewController);
    release(m_deviceSyncViewController);
    release(m_deviceSettingViewController);
    m_activeDeviceViewController = nullptr;
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    PCMediaViewController::deactivate();
}
