#include "PCGroupViewController.h"

#include "OBLPresenter.h"
#include "PCBackgroundView.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCGroupContainerView.h"
#include "PCNavigationCenter.h"
#include "PCPopupMenuButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PCGroupViewController::PCGroupViewController() = default;

PCGroupViewController::~PCGroupViewController()
{
    removeBackSteps();
    // A form kept alive elsewhere must not call back into a page that is gone.
    if (m_tileViewController) {
        m_tileViewController->setGroupTileViewDelegate(nullptr);
        m_tileViewController->setMediaViewDelegate(nullptr);
    }
    if (m_listViewController) {
        m_listViewController->setGroupListViewDelegate(nullptr);
        m_listViewController->setMediaViewDelegate(nullptr);
    }
    m_activeViewController.reset();
    m_listViewController.reset();
    m_tileViewController.reset();
}

void PCGroupViewController::removeBackSteps()
{
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
}

std::unique_ptr<QWidget> PCGroupViewController::loadView()
{
    auto view = std::make_unique<PCBackgroundView>();
    view->resize(800, 600);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(view.get());
    header->setFixedHeight(descriptorHeight);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 0, 12, 0);
    m_groupDescriptorField = new QLabel(header);
    QPalette palette = m_groupDescriptorField->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_groupDescriptorField->setPalette(palette);
    headerLayout->addWidget(m_groupDescriptorField);
    headerLayout->addStretch(1);
    m_groupOrderPopup = new PCPopupMenuButton(header);
    headerLayout->addWidget(m_groupOrderPopup);
    layout->addWidget(header);

    auto* container = new PCGroupContainerView(view.get());
    // Both forms lie on top of each other and follow the container's size;
    // the hidden one takes no room.
    auto* stack = new QGridLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    m_collectionViewContainer = container;
    layout->addWidget(container, 1);

    _ensureTileControllerCreated();
    setActiveViewController(m_tileViewController);
    m_tileViewController->view()->show();
    m_displayMode = DisplayTiles;
    return view;
}

void PCGroupViewController::layForm(PCMediaViewController& form)
{
    if (!m_collectionViewContainer)
        view();
    form.setMediaViewDelegate(this);
    QWidget* formView = form.view();
    formView->setGeometry(m_collectionViewContainer->rect());
    // Explicitly hidden until a switch shows it: a widget laid into a shown
    // container would otherwise show itself on the next pass.
    formView->hide();
    if (auto* stack = qobject_cast<QGridLayout*>(m_collectionViewContainer->layout()))
        stack->addWidget(formView, 0, 0);
    else
        formView->setParent(m_collectionViewContainer);
}

void PCGroupViewController::_ensureTileControllerCreated()
{
    if (m_tileViewController)
        return;
    auto tile = OBLViewController::make<PCGalleryGroupViewController>();
    setTileViewController(tile);
    tile->setGroupTileViewDelegate(this);
    layForm(*tile);
}

void PCGroupViewController::_ensureListControllerCreated()
{
    if (m_listViewController)
        return;
    auto list = OBLViewController::make<PCGalleryListViewController>();
    setListViewController(list);
    list->setGroupListViewDelegate(this);
    layForm(*list);
}

void PCGroupViewController::setListViewController(std::shared_ptr<PCGalleryListViewController> controller)
{
    m_listViewController = std::move(controller);
}

void PCGroupViewController::setTileViewController(std::shared_ptr<PCGalleryGroupViewController> controller)
{
    m_tileViewController = std::move(controller);
}

void PCGroupViewController::setActiveViewController(std::shared_ptr<PCMediaViewController> controller)
{
    m_activeViewController = std::move(controller);
}

void PCGroupViewController::switchDisplayMode(qint64 mode)
{
    m_displayMode = mode;
    std::shared_ptr<PCMediaViewController> form;
    if (mode == DisplayTiles) {
        _ensureTileControllerCreated();
        form = m_tileViewController;
    } else if (mode == DisplayList) {
        _ensureListControllerCreated();
        form = m_listViewController;
    } else {
        return;
    }
    showViewController(form, m_activeViewController);
}

void PCGroupViewController::setDisplayMode(qint64 mode)
{
    if (mode != DisplayList && mode != DisplayTiles)
        return;
    const bool existed = mode == DisplayTiles ? bool(m_tileViewController) : bool(m_listViewController);
    switchDisplayMode(mode);
    if (existed)
        return;
    if (mode == DisplayTiles)
        m_tileViewController->reloadGroupList(m_groupType);
    else
        m_listViewController->reloadGroupList(m_groupType);
}

void PCGroupViewController::reloadGroupView(qint64 type)
{
    if (m_displayMode == DisplayList) {
        _ensureListControllerCreated();
        m_listViewController->reloadGroupList(type);
    } else if (m_displayMode == DisplayTiles) {
        _ensureTileControllerCreated();
        m_tileViewController->reloadGroupList(type);
        switch (type) {
        case PCGroupContent::TypePlaylist:
        case PCGroupContent::TypeMusicAlbum:
        case PCGroupContent::TypeGenre:
        case PCGroupContent::TypeArtist:
            m_tileViewController->orderGroupList(10);
            break;
        case PCGroupContent::TypeGalleryAlbum:
            m_tileViewController->orderGroupList(6);
            break;
        default:
            break;
        }
    }
    m_groupType = type;
}

void PCGroupViewController::reloadTimeGroupView(qint64 type)
{
    if (m_displayMode == DisplayList)
        _ensureListControllerCreated();
    else if (m_displayMode == DisplayTiles)
        _ensureTileControllerCreated();
    m_groupType = type;
}

void PCGroupViewController::showViewController(const std::shared_ptr<PCMediaViewController>& show,
                                               const std::shared_ptr<PCMediaViewController>& hidden)
{
    if (!show || show == m_activeViewController)
        return;
    if (hidden && hidden->isViewLoaded())
        hidden->view()->hide();
    const std::weak_ptr<PCMediaViewController> shown = show;
    const std::weak_ptr<PCMediaViewController> left = hidden;
    // Only the form still chosen appears: a Back before the deferred half
    // must not leave both forms showing.
    OBLPresenter::shared()->performAfterDelay(
        showDelay,
        [this, shown] {
            const auto form = shown.lock();
            if (form && form == m_activeViewController)
                showViewController(form);
        },
        this);
    setActiveViewController(show);
    // The mode follows the form a Back step brings back, so that reloads
    // reach the form on screen.
    if (show == m_tileViewController)
        m_displayMode = DisplayTiles;
    else if (show == m_listViewController)
        m_displayMode = DisplayList;
    PCNavigationCenter::sharedPCNavigationCenter()->registerUndo(this, [this, shown, left] {
        const auto back = left.lock();
        if (back)
            showViewController(back, shown.lock());
    });
}

void PCGroupViewController::showViewController(const std::shared_ptr<PCMediaViewController>& form)
{
    if (!form)
        return;
    form->setActivateStatus(activateStatus());
    form->activate();
    if (activateStatus() == 0 && qobject_cast<PCGroupListViewController*>(form.get()))
        form->activate();
    form->view()->show();
    if (!m_groupDelegate || !m_groupDelegate->answersGridList())
        return;
    if (form == m_tileViewController)
        m_groupDelegate->grid_list(GridShown);
    else if (form == m_listViewController)
        m_groupDelegate->grid_list(ListShown);
}

void PCGroupViewController::swicthViewController(const std::shared_ptr<PCMediaViewController>& show,
                                                 const std::shared_ptr<PCMediaViewController>& hidden)
{
    if (!show || show == m_activeViewController)
        return;
    if (hidden && hidden->isViewLoaded())
        hidden->view()->hide();
    show->view()->show();
    show->activate();
    setActiveViewController(show);
}

void PCGroupViewController::activate()
{
    PCMediaViewController::activate();
}

void PCGroupViewController::deactivate()
{
    removeBackSteps();
    PCMediaViewController::deactivate();
}

void PCGroupViewController::restoreView()
{
    removeBackSteps();
}

void PCGroupViewController::updateBackState(int state)
{
    setActivateStatus(state);
    if (m_activeViewController)
        m_activeViewController->updateBackState(state);
}

void PCGroupViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerActivate(page);
}

void PCGroupViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerDeactivate(page);
}

void PCGroupViewController::groupTileViewExpand(PCGroupTileViewController*, const PCGroupContentPtr& group)
{
    if (m_groupDelegate)
        m_groupDelegate->groupBrowserViewExpand(this, group);
}

void PCGroupViewController::groupListViewExpand(PCGroupListViewController*, const PCGroupContentPtr& group)
{
    if (m_groupDelegate)
        m_groupDelegate->groupListViewExpand(this, group);
}

void PCGroupViewController::openGroupItem(PCGroupListViewController*, const PCGroupContentPtr& group,
                                          const PCGalleryContentPtr& content)
{
    if (m_groupDelegate)
        m_groupDelegate->openGroupItem(this, group, content);
}
