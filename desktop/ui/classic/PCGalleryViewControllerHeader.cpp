// The gallery page's header: its set-up, the photo tool buttons and their
// notifications, and the header kept in step with the sub-page that
// reports its activation.
#include "PCGalleryViewController.h"

#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "PCCheckBox.h"
#include "PCControlName.h"
#include "PCDeviceMgr.h"
#include "PCGalleryAlbumViewController.h"
#include "PCGroupViewController.h"
#include "PCGallerySettingsViewController.h"
#include "PCGalleryVideoController.h"
#include "PCGalleryTimeViewController.h"
#include "PCMediaSelectionCenter.h"
#include "PCMediaToolbarViewController.h"
#include "PCPageHeader.h"
#include "PCSearchField.h"
#include "PCSyncDevice.h"
#include "PCTitleButton.h"

#include <QFont>
#include <QTimer>

#include <optional>


namespace {

// The name a page reports itself by: its class's.
QString className(const QObject* page)
{
    return page ? QString::fromLatin1(page->metaObject()->className()) : QString();
}

constexpr int headerHeight = 50;
constexpr int toolSize = 28;
constexpr int checkSize = 24;
constexpr int toolGap = 10;
constexpr int phoneRowGap = 8;

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The numbers and texts the pages post as objects.
std::optional<qint64> numberOf(const std::any& object)
{
    if (const auto* value = std::any_cast<bool>(&object))
        return *value ? 1 : 0;
    if (const auto* value = std::any_cast<int>(&object))
        return *value;
    if (const auto* value = std::any_cast<qint64>(&object))
        return *value;
    if (const auto* value = std::any_cast<long>(&object))
        return *value;
    if (const auto* value = std::any_cast<double>(&object))
        return qint64(*value);
    if (const auto* value = std::any_cast<QVariant>(&object)) {
        bool ok = false;
        const qint64 number = value->toLongLong(&ok);
        if (ok)
            return number;
        if (value->metaType().id() == QMetaType::Bool)
            return value->toBool() ? 1 : 0;
    }
    return std::nullopt;
}

QString textOf(const std::any& object)
{
    if (const auto* value = std::any_cast<QString>(&object))
        return *value;
    if (const auto* value = std::any_cast<QVariant>(&object))
        return value->toString();
    return {};
}

QVariantList listOf(const std::any& object)
{
    if (const auto* value = std::any_cast<QVariantList>(&object))
        return *value;
    if (const auto* value = std::any_cast<QVariant>(&object))
        return value->toList();
    return {};
}

void moveLeftOf(QWidget* button, const QWidget* reference, int gap)
{
    button->move(reference->x() - (button->width() + gap), button->y());
}

bool phoneConnected()
{
    return !PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID().isEmpty();
}

} // namespace

std::unique_ptr<QWidget> PCGalleryViewController::loadView()
{
    PCPageHeader::PageView page = PCPageHeader::makePageView(headerHeight);
    m_groupView = page.header;
    m_galleryView = page.body;
    m_galleryView->installEventFilter(this);
    m_groupView->installEventFilter(this);

    for (auto [button, key] : {std::pair{&m_albumButn, "Gallery_ALBUM"}, std::pair{&m_eventButn, "EVENTS_Capital"},
                               std::pair{&m_settingButn, "SETTINGS"}}) {
        *button = new PCTitleButton(m_groupView);
        PCPageHeader::fitTitle(*button, text(key));
    }
    const int x = PCPageHeader::placeInRow({m_albumButn, m_eventButn, m_settingButn});
    connect(m_albumButn, &QAbstractButton::clicked, this, [this] { galleryAlbumMode(); });
    connect(m_eventButn, &QAbstractButton::clicked, this, [this] { galleryEventMode(); });
    connect(m_settingButn, &QAbstractButton::clicked, this, [this] { gallerySettingMode(); });

    m_groupView->setBackgroundDelegate(m_backgroundDelegate);

    m_searchField = new PCSearchField(m_groupView);
    m_searchField->setPlaceholderText(text("SEARCH"));
    m_searchField->setSearchDelegate(m_searchDelegate.get());
    m_searchField->setGeometry(x + 10, 12, 200, 26);
    m_searchField->installEventFilter(this);
    // Every edit of the user's searches at once; texts set by the page do not.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& typed) { processSearch(typed); });

    m_listChck = new PCCheckBox(m_groupView);
    m_gridChck = new PCCheckBox(m_groupView);
    PCControlName::name(m_listChck, "ControlName_View_List");
    PCControlName::name(m_gridChck, "ControlName_View_Grid");
    for (auto [box, stem] : {std::pair{m_listChck, "icon_list"}, std::pair{m_gridChck, "icon_grid"}}) {
        const QString name = QString::fromLatin1(stem);
        box->setCheckedImage(imageNamed_2(name + QStringLiteral("_checked")));
        box->setCheckedHoverImage(imageNamed_2(name + QStringLiteral("_checked_hover")));
        box->setUncheckedImage(imageNamed_2(name + QStringLiteral("_normal")));
        box->setUncheckedHoverImage(imageNamed_2(name + QStringLiteral("_normal_hover")));
        box->resize(checkSize, checkSize);
        box->hide();
    }
    connect(m_listChck, &QAbstractButton::clicked, this, [this] { list(); });
    connect(m_gridChck, &QAbstractButton::clicked, this, [this] { grid(); });
    m_slideshowSegCtrl = new QWidget(m_groupView);
    m_slideshowSegCtrl->hide();

    connect(m_selectionCenter->notifier(), &PCMediaSelectionNotifier::selectionChanged, this,
            [this] { observeValueForKeyPath(); });

    const QFont toolFont = PCPageHeader::systemFont(10);
    m_newAlbumButn = new PCToolbarButton(m_groupView);
    m_newAlbumButn->setTitle(text("RightMenu_MoveToAlbum"), toolFont);
    m_newAlbumButn->setDragDropDelegate(this);
    setupButton(m_newAlbumButn, "MiniToAlbum_normal", "MiniToAlbum_hover", "MiniToAlbum_hover", "MiniToAlbum_disable");
    bindButton(m_newAlbumButn);
    m_newAlbumButn->resize(toolSize, toolSize);
    m_newAlbumButn->hide();
    connect(m_newAlbumButn, &QAbstractButton::clicked, this, [this] { newAlbum(m_newAlbumButn); });

    struct Tool
    {
        PCToolbarButton** button;
        const char* label;
        const char* images[4];
        void (PCGalleryViewController::*action)(const QVariant&);
    };
    const Tool tools[] = {
        {&m_deleteButton, "RightMenu_Delete", {"delete_normal", "delete_hover", "delete_hover", "delete_disable"},
         &PCGalleryViewController::deleteAction},
        {&m_editButn, "RightMenu_Edit", {"MiniEdit_normal", "MiniEdit_hover", "MiniEdit_down", "MiniEdit_disable"},
         &PCGalleryViewController::edit},
        {&m_detailButn, "RightMenu_Detail", {"MiniInfo_normal", "MiniInfo_hover", "MiniInfo_hover", "MiniInfo_disable"},
         &PCGalleryViewController::detail},
        {&m_cropButn, "RightMenu_Crop", {"MiniCrop_normal", "MiniCrop_hover", "MiniCrop_down", "MiniCrop_disable"},
         &PCGalleryViewController::crop},
        {&m_rotateLeftButn,
         "RightMenu_RotateLeft",
         {"MiniRotateLeft_normal", "MiniRotateLeft_hover", "MiniRotateLeft_down", "MiniRotateLeft_disable"},
         &PCGalleryViewController::rotateLeft},
        {&m_rotateRightButn,
         "RightMenu_RotateRight",
         {"MiniRotateRight_normal", "MiniRotateRight_hover", "MiniRotateRight_down", "MiniRotateRight_disable"},
         &PCGalleryViewController::rotateRight},
        {&m_thumbButn, "Tips_For_BestShot", {"Burst_normal", "Burst_hover", "Burst_hover", "Burst_disable"},
         &PCGalleryViewController::onThumbAction},
        {&m_coverButn,
         "Tips_For_Cover",
         {"icon_covershot_normal", "icon_covershot_hover", "icon_covershot_hover", "icon_covershot_disable"},
         &PCGalleryViewController::changeCover},
        {&m_indicatorButn, nullptr, {}, &PCGalleryViewController::onIndicatorAction},
        {&m_quovaButton,
         "Save_Frame_Success_Title",
         {"quova_save_normal", "quova_save_hover", "quova_save_hover", "quova_save_disable"},
         &PCGalleryViewController::quovaAction},
    };
    for (const Tool& tool : tools) {
        auto* button = new PCToolbarButton(m_groupView);
        *tool.button = button;
        if (tool.button == &m_coverButn)
            button->setTitle(OBLLocalization::localizedString(QString::fromLatin1(tool.label), {},
                                                              QStringLiteral("Cover")),
                             toolFont);
        else if (tool.label)
            button->setTitle(text(tool.label), toolFont);
        if (tool.images[0])
            setupButton(button, tool.images[0], tool.images[1], tool.images[2], tool.images[3]);
        button->resize(toolSize, toolSize);
        button->hide();
        const auto action = tool.action;
        connect(button, &QAbstractButton::clicked, this, [this, action] { (this->*action)({}); });
    }
    m_groupView->resize(page.view->width(), headerHeight);
    layoutHeader();
    grid_list(2);
    return std::move(page.view);
}

// The right end of the header: check boxes, then the photo tools leftwards
// (Crop, Rotate right, Delete, Rotate left, Details, phone, Cover, Best shot,
// Save frame); the sub-view modes move them from there.
void PCGalleryViewController::layoutHeader()
{
    if (!m_gridChck)
        return;
    const int right = m_groupView->width() - 20;
    const int checkY = (headerHeight - checkSize) / 2;
    const int toolY = (headerHeight - toolSize) / 2;
    m_gridChck->move(right - checkSize, checkY);
    m_listChck->move(m_gridChck->x() - (checkSize + toolGap), checkY);
    m_newAlbumButn->move(m_listChck->x() - (toolSize + toolGap), toolY);
    m_editButn->move(m_newAlbumButn->x() - (toolSize + toolGap), toolY);
    m_cropButn->move(right - toolSize, toolY);
    const PCToolbarButton* previous = m_cropButn;
    for (PCToolbarButton* button : {m_rotateRightButn, m_deleteButton, m_rotateLeftButn, m_detailButn,
                                    m_indicatorButn, m_coverButn, m_thumbButn, m_quovaButton}) {
        button->move(previous->x() - (toolSize + toolGap), toolY);
        previous = button;
    }
}

void PCGalleryViewController::setupButton(PCToolbarButton* button, const char* normal, const char* hover,
                                          const char* down, const char* disable)
{
    button->setNormalImage(imageNamed_2(QString::fromLatin1(normal)));
    button->setHoverImage(imageNamed_2(QString::fromLatin1(hover)));
    button->setDownImage(imageNamed_2(QString::fromLatin1(down)));
    button->setDisableImage(imageNamed_2(QString::fromLatin1(disable)));
    button->setImage(button->normalImage());
}

void PCGalleryViewController::bindButton(PCToolbarButton* button)
{
    m_boundButtons.removeAll(button);
    m_boundButtons.append(button);
    button->setEnabled(m_selectionCenter->isMediaSelected());
}

void PCGalleryViewController::buttonNormalState()
{
    m_editButn->setImage(m_editButn->normalImage());
    m_newAlbumButn->setImage(m_newAlbumButn->normalImage());
}

void PCGalleryViewController::observeValueForKeyPath()
{
    if (!m_editButn)
        return;
    const bool selected = m_selectionCenter->isMediaSelected();
    m_editButn->setEnabled(selected && m_selectionCenter->selectedMediaType() == PCMediaSelectionCenter::TypeGalleryPhoto);
    for (PCToolbarButton* button : std::as_const(m_boundButtons))
        button->setEnabled(selected);
}

void PCGalleryViewController::observeNotifications()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    using Handler = void (PCGalleryViewController::*)(const std::any&);
    const QPointer<PCGalleryViewController> self(this);
    // Posts from other threads reach the page on the main thread.
    auto observe = [&](const QString& name, std::function<void(PCGalleryViewController&, const std::any&)> act) {
        m_observers.append(center->addObserver(
            name,
            [self, act](const OBLNotification& notification) {
                if (self)
                    act(*self, notification.object());
            },
            OBLNotificationCenter::Delivery::MainThread));
    };
    auto plain = [](void (PCGalleryViewController::*method)()) {
        return [method](PCGalleryViewController& page, const std::any&) { (page.*method)(); };
    };
    auto withObject = [](Handler method) {
        return [method](PCGalleryViewController& page, const std::any& object) { (page.*method)(object); };
    };
    observe(QString::fromLatin1(PC_NOTIFICATIONEDIT), plain(&PCGalleryViewController::editPhoto));
    observe(QString::fromLatin1(PC_NOTIFICATIONCROP), plain(&PCGalleryViewController::beginCrop));
    observe(QString::fromLatin1(PC_NOTIFICATIONENDCROP), plain(&PCGalleryViewController::endCrop));
    observe(QString::fromLatin1(PC_NOTIFICATION_GALLERY_THUMB_STATE), withObject(&PCGalleryViewController::UpdateThumbState));
    observe(QString::fromLatin1(PC_NOTIFICATION_GALLERY_INDICATOR_STATE),
            withObject(&PCGalleryViewController::UpdateIndicatorState));
    observe(QString::fromLatin1(PC_NOTIFICATION_BURST_EDIT_STATE),
            plain(&PCGalleryViewController::UpdateBurstEditButtonState));
    observe(QString::fromLatin1(PC_NOTIFICATION_QUOVA_EDIT_STATE),
            withObject(&PCGalleryViewController::UpdateQuovaEditButtonState));
    observe(QString::fromLatin1(PC_NOTIFICATION_QUOVA), withObject(&PCGalleryViewController::setQuovaInt));
    observe(QString::fromLatin1(PC_NOTIFICATION_QUOVA_DELETESTATE),
            withObject(&PCGalleryViewController::updateQuovaDeleteButton));
    for (const QString& name : {PCDeviceSyncFinishedNotification, PCDeviceSyncFailedNotification,
                                PCDeviceSyncStartNotification})
        observe(name, plain(&PCGalleryViewController::updateAssociatedWithSync));
    observe(QString::fromLatin1(PC_NOTIFICATION_ISENABLE_QUOVA), withObject(&PCGalleryViewController::enableQuovaButn));
}

void PCGalleryViewController::postWithActiveClass(const char* name)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(name), className(m_activeViewController)));
}

void PCGalleryViewController::edit(const QVariant&)
{
    m_selectionCenter->setFirstMediaIndex(0);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONEDIT));
}

void PCGalleryViewController::deleteAction(const QVariant&)
{
    postWithActiveClass(PC_NOTIFICATIONDELETE);
}

void PCGalleryViewController::detail(const QVariant&)
{
    postWithActiveClass(PC_NOTIFICATIONDETAIL);
}

void PCGalleryViewController::crop(const QVariant&)
{
    postWithActiveClass(PC_NOTIFICATIONCROP);
}

void PCGalleryViewController::rotateLeft(const QVariant&)
{
    postWithActiveClass(PC_NOTIFICATIONROTATELEFT);
}

void PCGalleryViewController::rotateRight(const QVariant&)
{
    postWithActiveClass(PC_NOTIFICATIONROTATERIGHT);
}

void PCGalleryViewController::quovaAction(const QVariant&)
{
    m_quovaButton->setImage(m_quovaButton->normalImage());
    postWithActiveClass(PC_NOTIFICATION_SAVE_CURRENT_QUOVAFILE);
}

void PCGalleryViewController::onThumbAction(const QVariant&)
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_THUMB));
}

void PCGalleryViewController::changeCover(const QVariant&)
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_CHANGE_COVER));
}

void PCGalleryViewController::onIndicatorAction(const QVariant&)
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_GALLERY_INDICATOR_ACTION));
}

void PCGalleryViewController::editPhoto()
{
    PCMediaViewController* active = m_activeViewController;
    if (active && active == m_timeViewController.get())
        m_timeViewController->edit();
    else if (active && active == m_albumViewController.get())
        m_albumViewController->edit();
}

void PCGalleryViewController::hidePhotoTools()
{
    for (QWidget* tool : {static_cast<QWidget*>(m_detailButn), static_cast<QWidget*>(m_rotateLeftButn),
                          static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_rotateRightButn),
                          static_cast<QWidget*>(m_cropButn), static_cast<QWidget*>(m_thumbButn),
                          static_cast<QWidget*>(m_coverButn), static_cast<QWidget*>(m_indicatorButn),
                          static_cast<QWidget*>(m_quovaButton)})
        tool->hide();
}

void PCGalleryViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    ensureHeader();
    if (m_toolbarViewController)
        m_toolbarViewController->exitVideoMode();
    const QString name = className(page);
    auto showTools = [this](int mode) {
        if (m_toolbarViewController)
            m_toolbarViewController->showToolsView(0, mode);
    };
    auto chooseFromDisplayMode = [this](PCMediaViewController* groupPage) {
        auto* switcher = qobject_cast<PCGroupViewController*>(groupPage);
        grid_list(switcher && switcher->displayMode() == 0 ? 2 : 1);
    };
    if (name == QLatin1String("PCGalleryTimeViewController")) {
        m_albumButn->setState(0);
        m_eventButn->setState(1);
        m_settingButn->setState(0);
        m_searchField->setEnabled(true);
    } else if (name == QLatin1String("PCGalleryAlbumViewController")) {
        m_albumButn->setState(1);
        m_eventButn->setState(0);
        m_settingButn->setState(0);
        m_searchField->setEnabled(true);
    } else if (name == QLatin1String("PCGalleryPhotoController")) {
        setChecksAndNewAlbum(false, false);
        m_editButn->hide();
        for (QWidget* tool : {static_cast<QWidget*>(m_detailButn), static_cast<QWidget*>(m_rotateLeftButn),
                              static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_rotateRightButn),
                              static_cast<QWidget*>(m_cropButn)})
            tool->show();
        m_searchField->setEnabled(false);
        showTools(6);
        buttonLocation({}, 6);
    } else if (name == QLatin1String("PCGalleryListViewController")) {
        if (activateStatus() == 0) {
            grid_list(2);
            m_newAlbumButn->setEnabled(false);
        }
        m_searchField->setEnabled(true);
    } else if (name == QLatin1String("PCGalleryGroupViewController")) {
        grid_list(1);
        m_searchField->setEnabled(true);
    } else if (name == QLatin1String("PCGalleryVideoController")) {
        setChecksAndNewAlbum(false, false);
        m_editButn->hide();
        for (QWidget* tool : {static_cast<QWidget*>(m_detailButn), static_cast<QWidget*>(m_rotateLeftButn),
                              static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_rotateRightButn),
                              static_cast<QWidget*>(m_cropButn), static_cast<QWidget*>(m_thumbButn),
                              static_cast<QWidget*>(m_coverButn), static_cast<QWidget*>(m_quovaButton)})
            tool->hide();
        m_searchField->setEnabled(false);
        if (m_toolbarViewController) {
            QWidget* controlsView = nullptr;
            if (auto* video = qobject_cast<PCGalleryVideoController*>(page))
                if (OBLViewController* controls = video->videoControlViewController())
                    controlsView = controls->view();
            m_toolbarViewController->enterVideoMode(controlsView);
        }
        showTools(7);
    } else if (name == QLatin1String("PCContentsViewController")) {
        buttonNormalState();
        m_listChck->hide();
        m_gridChck->hide();
        m_newAlbumButn->setVisible(m_lastSelectedGalleryType != eventsType);
        m_editButn->show();
        hidePhotoTools();
        m_searchField->setEnabled(true);
        showTools(4);
        buttonLocation({}, 4);
    } else if (name == QLatin1String("PCGalleryTimeGroupViewController")) {
        m_listChck->show();
        m_gridChck->show();
        chooseFromDisplayMode(page);
        m_newAlbumButn->hide();
        m_editButn->hide();
        hidePhotoTools();
        m_searchField->setEnabled(true);
        showTools(3);
        buttonLocation({}, 3);
    } else if (name == QLatin1String("PCGalleryAlbumGroupViewController")) {
        buttonNormalState();
        m_listChck->show();
        m_gridChck->show();
        chooseFromDisplayMode(page);
        m_newAlbumButn->show();
        m_editButn->hide();
        hidePhotoTools();
        showTools(5);
        buttonLocation({}, 5);
    } else if (name == QLatin1String("PCGallerySettingsViewController")) {
        m_albumButn->setState(0);
        m_eventButn->setState(0);
        m_settingButn->setState(1);
        buttonNormalState();
        setChecksAndNewAlbum(false, false);
        m_editButn->hide();
        hidePhotoTools();
        m_searchField->hide();
        showTools(-1);
        buttonLocation({}, -1);
    }
    m_searchField->clear();
}

void PCGalleryViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    ensureHeader();
    const QString name = className(page);
    if (name == QLatin1String("PCGalleryVideoController")) {
        m_searchField->show();
        if (m_toolbarViewController)
            m_toolbarViewController->exitVideoMode();
    } else if (name == QLatin1String("PCGalleryPhotoController")
               || name == QLatin1String("PCGallerySettingsViewController")) {
        m_searchField->show();
    }
}

void PCGalleryViewController::buttonLocation(const QVariant&, int subViewMode)
{
    ensureHeader();
    switch (subViewMode) {
    case 3:
    case 5:
        buttonNormalState();
        m_newAlbumButn->setGeometry(m_listChck->x() - (m_listChck->width() + toolGap), m_listChck->y(),
                                    m_listChck->width(), m_listChck->height());
        m_editButn->hide();
        m_newAlbumButn->setVisible(subViewMode == 5);
        break;
    case 4:
        buttonNormalState();
        if (m_newAlbumButn->isHidden()) {
            m_editButn->move(m_gridChck->pos());
        } else {
            m_newAlbumButn->move(m_gridChck->pos());
            m_editButn->setGeometry(m_newAlbumButn->x() - (m_newAlbumButn->width() + toolGap), m_newAlbumButn->y(),
                                    m_newAlbumButn->width(), m_newAlbumButn->height());
            m_newAlbumButn->show();
        }
        m_editButn->show();
        break;
    case 6: {
        for (QWidget* tool : {static_cast<QWidget*>(m_detailButn), static_cast<QWidget*>(m_rotateLeftButn),
                              static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_rotateRightButn),
                              static_cast<QWidget*>(m_cropButn)})
            tool->show();
        m_indicatorButn->setVisible(phoneConnected());
        const QWidget* reference = m_indicatorButn->isHidden() ? static_cast<QWidget*>(m_detailButn)
                                   : m_thumbButn->isHidden()   ? static_cast<QWidget*>(m_indicatorButn)
                                                               : static_cast<QWidget*>(m_coverButn);
        moveLeftOf(m_quovaButton, reference, toolGap);
        const bool bothFlags = m_quovaArr.size() >= 2 && m_quovaArr.at(0).toLongLong() != 0
                               && m_quovaArr.at(1).toLongLong() != 0;
        m_quovaButton->setVisible(bothFlags);
        m_editButn->hide();
        m_newAlbumButn->hide();
        return;
    }
    default:
        return;
    }
    hidePhotoTools();
}

void PCGalleryViewController::beginCrop()
{
    for (QWidget* tool : {static_cast<QWidget*>(m_detailButn), static_cast<QWidget*>(m_cropButn),
                          static_cast<QWidget*>(m_rotateLeftButn), static_cast<QWidget*>(m_deleteButton),
                          static_cast<QWidget*>(m_rotateRightButn)})
        tool->setEnabled(false);
}

void PCGalleryViewController::endCrop()
{
    for (QWidget* tool : {static_cast<QWidget*>(m_detailButn), static_cast<QWidget*>(m_cropButn),
                          static_cast<QWidget*>(m_rotateLeftButn), static_cast<QWidget*>(m_deleteButton),
                          static_cast<QWidget*>(m_rotateRightButn)})
        tool->setEnabled(true);
}

void PCGalleryViewController::UpdateThumbState(const std::any& object)
{
    const std::optional<qint64> burst = numberOf(object);
    if (!burst)
        return;
    if (*burst == 0) {
        m_thumbButn->hide();
        m_coverButn->hide();
        return;
    }
    if (m_indicatorButn->isHidden())
        m_coverButn->setGeometry(m_indicatorButn->geometry());
    else
        moveLeftOf(m_coverButn, m_indicatorButn, phoneRowGap);
    moveLeftOf(m_thumbButn, m_coverButn, phoneRowGap);
    moveLeftOf(m_quovaButton, m_thumbButn, phoneRowGap);
    m_thumbButn->show();
    m_coverButn->show();
}

void PCGalleryViewController::UpdateIndicatorState(const std::any& object)
{
    const std::optional<qint64> onPhone = numberOf(object);
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = devices->deviceUUID();
    const PCSyncDevicePtr phone = uuid.isEmpty() ? nullptr : devices->queryPhoneDevice(uuid);
    if (phone && !phone->deviceStorage().isEmpty()) {
        moveLeftOf(m_coverButn, m_indicatorButn, phoneRowGap);
        moveLeftOf(m_thumbButn, m_coverButn, phoneRowGap);
        moveLeftOf(m_quovaButton, m_thumbButn->isHidden() ? static_cast<QWidget*>(m_indicatorButn) : m_thumbButn,
                   phoneRowGap);
        m_indicatorButn->show();
        if (onPhone && (*onPhone == 0 || *onPhone == 1)) {
            const bool remove = *onPhone == 1;
            m_indicatorButn->setTitle(text(remove ? "Tips_For_Removefromphone" : "Tips_For_Sendtophone"),
                                      PCPageHeader::systemFont(10));
            const char* stem = remove ? "removeMiniPhone" : "addMiniPhone";
            const QByteArray normal = QByteArray(stem) + "_normal";
            setupButton(m_indicatorButn, normal.constData(), (QByteArray(stem) + "_hover").constData(),
                        normal.constData(), (QByteArray(stem) + "_disable").constData());
        }
        return;
    }
    m_indicatorButn->hide();
    if (m_thumbButn->isHidden()) {
        moveLeftOf(m_quovaButton, m_detailButn, phoneRowGap);
    } else {
        m_coverButn->setGeometry(m_indicatorButn->geometry());
        moveLeftOf(m_thumbButn, m_coverButn, phoneRowGap);
        moveLeftOf(m_quovaButton, m_thumbButn, phoneRowGap);
    }
}

void PCGalleryViewController::UpdateBurstEditButtonState()
{
    for (QWidget* tool : {static_cast<QWidget*>(m_cropButn), static_cast<QWidget*>(m_rotateLeftButn),
                          static_cast<QWidget*>(m_rotateRightButn), static_cast<QWidget*>(m_detailButn)})
        tool->setEnabled(false);
    m_quovaButton->hide();
}

void PCGalleryViewController::UpdateQuovaEditButtonState(const std::any& object)
{
    m_quovaArr = listOf(object);
    const qint64 first = m_quovaArr.size() >= 2 ? m_quovaArr.at(0).toLongLong() : 0;
    m_quovaButton->setEnabled(false);
    // The first flag is read as one byte, as the photo page posts it.
    const auto flag = qint8(first);
    if (flag == 0) {
        for (QWidget* tool : {static_cast<QWidget*>(m_cropButn), static_cast<QWidget*>(m_rotateLeftButn),
                              static_cast<QWidget*>(m_rotateRightButn)})
            tool->setEnabled(true);
        m_quovaButton->hide();
    } else if (flag == 1) {
        for (QWidget* tool : {static_cast<QWidget*>(m_cropButn), static_cast<QWidget*>(m_rotateLeftButn),
                              static_cast<QWidget*>(m_rotateRightButn)})
            tool->setEnabled(false);
        m_quovaButton->setVisible(m_quovaArr.at(1).toLongLong() != 0);
    }
    m_detailButn->setEnabled(true);
}

void PCGalleryViewController::enableQuovaButn(const std::any& object)
{
    if (m_quovaButton->isHidden())
        return;
    const std::optional<qint64> value = numberOf(object);
    if (value && (*value == 0 || *value == 1))
        m_quovaButton->setEnabled(*value == 1);
}

void PCGalleryViewController::updateQuovaDeleteButton(const std::any& object)
{
    const std::optional<qint64> value = numberOf(object);
    if (value && (*value == 0 || *value == 1))
        m_deleteButton->setEnabled(*value == 1);
}

void PCGalleryViewController::setQuovaInt(const std::any& object)
{
    const QString posted = textOf(object);
    const qsizetype dash = posted.indexOf(QLatin1Char('-'));
    const QString owner = dash < 0 ? posted : posted.left(dash);
    const QString number = dash < 0 ? QString() : posted.mid(dash + 1).section(QLatin1Char('-'), 0, 0);
    if (owner == QLatin1String("PCGalleryAlbumViewController"))
        m_isAlbumQuova = number.toInt();
    else
        m_isTimeQuova = number.toInt();
}

void PCGalleryViewController::updateAssociatedWithSync()
{
    if (m_settingViewController)
        m_settingViewController->updateSyncState();
}
