// The application delegate's menu, title bar, About and help, and the
// launch-time update notice.
#include "HubrixAppDelegate.h"

#include "OBLBundle.h"
#include "OBLLocalization.h"
#include "OBLMainWindowInterface.h"
#include "OBLPresenter.h"
#include "PCDeviceMgr.h"
#include "PCMesssageTransition.h"
#include "PCUpdater.h"
#include "PCWindowTitleBar.h"
#include "QVOBLAboutViewController.h"
#include "QVUpdateMessageViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <cstring>

namespace {

const char kMenuProductName[] = "Orbilo";
const char kUpdateNoticeKey[] = "LIVEUPDATE_APPLICATION_NAME";
constexpr int kTitleBarGrey = 40;

QString menuText(const char* key, bool formatted)
{
    const QString text = OBLLocalization::localizedString(QString::fromLatin1(key));
    return formatted ? QString(text).replace(QLatin1String("%@"), QLatin1String(kMenuProductName)) : text;
}

PCTitleBarButton* makeButton(const char* family, QSize size)
{
    const QString name = QString::fromLatin1(family);
    return new PCTitleBarButton({name + QStringLiteral("-active-color.tiff"),
                                 name + QStringLiteral("-activenokey-color.tiff"),
                                 name + QStringLiteral("-inactive-disabled-color.tiff"),
                                 name + QStringLiteral("-pd-color.tiff"), name + QStringLiteral("-rollover-color.tiff")},
                                size);
}

// The Edit menu's commands go to the widget that has the keyboard, as the
// menu's keys do: the menu only shows the keys (its actions take none, so
// the focused widget gets them), and a click on a command gives that widget
// its text field's own command, or else the key itself, which lists and
// tables handle as their commands. The click is answered once the menu has
// closed and the window's focus is back.
void forwardEditCommand(QKeySequence::StandardKey command, const char* slot)
{
    QMetaObject::invokeMethod(
        qApp,
        [command, slot] {
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return;
            if (focus->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot).constData()) >= 0) {
                const QByteArray name(slot, qsizetype(std::strchr(slot, '(') - slot));
                QMetaObject::invokeMethod(focus, name.constData());
                return;
            }
            const QList<QKeySequence> keys = QKeySequence::keyBindings(command);
            if (keys.isEmpty() || keys.first().isEmpty())
                return;
            const QKeyCombination combination = keys.first()[0];
            QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers(),
                            QKeySequence(combination.key()).toString().toLower());
            QCoreApplication::sendEvent(focus, &press);
        },
        Qt::QueuedConnection);
}

void addEditCommand(QMenu* menu, QAction** item, QKeySequence::StandardKey command, const char* slot)
{
    *item = menu->addAction(QString(), menu, [command, slot] { forwardEditCommand(command, slot); });
    (*item)->setShortcut(command);
    (*item)->setShortcutContext(Qt::WidgetShortcut);
}

} // namespace

QMenuBar* HubrixAppDelegate::menuBar()
{
    if (m_menuBar)
        return m_menuBar;
    m_detachedMenuBar = std::make_unique<QMenuBar>();
    m_menuBar = m_detachedMenuBar.get();
    QMenu* application = m_menuBar->addMenu(QString::fromLatin1(kMenuProductName));
    m_menu.aboutMenuItem = application->addAction(QString(), this, [this] { about(); });
    application->addSeparator();
    m_menu.hideMenuItem = application->addAction(QString(), this, [this] {
        if (auto* main = window())
            main->showMinimized();
    });
    // No meaning here: other applications' windows are not ours to hide.
    m_menu.hideAllMenuItem = application->addAction(QString());
    m_menu.showMenuItem = application->addAction(QString());
    application->addSeparator();
    m_menu.quitMenuItem = application->addAction(QString(), qApp, &QCoreApplication::quit);
    m_menu.editMenu = m_menuBar->addMenu(QString());
    addEditCommand(m_menu.editMenu, &m_menu.cutMenuItem, QKeySequence::Cut, "cut()");
    addEditCommand(m_menu.editMenu, &m_menu.copyMenuItem, QKeySequence::Copy, "copy()");
    addEditCommand(m_menu.editMenu, &m_menu.pasteMenuItem, QKeySequence::Paste, "paste()");
    addEditCommand(m_menu.editMenu, &m_menu.selectAllMenuItem, QKeySequence::SelectAll, "selectAll()");
    m_menu.helpMenu = m_menuBar->addMenu(QString());
    m_menu.helpMenuItem = m_menu.helpMenu->addAction(QString(), this, [this] { help(); });
    return m_menuBar;
}

void HubrixAppDelegate::updateSystemMenu()
{
    const MenuOutlets& menu = menuOutlets();
    menu.aboutMenuItem->setText(menuText("Mac_Menu_About", true));
    menu.hideMenuItem->setText(menuText("Mac_Menu_Hide", true));
    menu.hideAllMenuItem->setText(menuText("Mac_Menu_HideOther", false));
    menu.showMenuItem->setText(menuText("Mac_Menu_ShowAll", false));
    menu.quitMenuItem->setText(menuText("Mac_Menu_Quit", true));
    menu.editMenu->setTitle(menuText("Mac_Menu_Edit", false));
    menu.cutMenuItem->setText(menuText("Mac_Menu_Cut", false));
    menu.copyMenuItem->setText(menuText("Mac_Menu_Copy", false));
    menu.pasteMenuItem->setText(menuText("Mac_Menu_Paste", false));
    menu.selectAllMenuItem->setText(menuText("Mac_Menu_SelectAll", false));
    menu.helpMenu->setTitle(menuText("Mac_Menu_Help", false));
    menu.helpMenuItem->setText(menuText("Mac_Menu_Help_Manual", true));
}

void HubrixAppDelegate::about()
{
    runModalWindowWithViewCtrl(std::make_shared<QVOBLAboutViewController>(), QString(), true);
}

void HubrixAppDelegate::help()
{
    openLocalPage(OBLBundle::mainBundle().bundlePath() + QStringLiteral("/Help/default.html"));
}

PCWindowTitleBar* HubrixAppDelegate::titleBar()
{
    if (m_titleBar)
        return m_titleBar;
    if (QMainWindow* main = window()) {
        // The bar and the menu stand together where the window's frame was.
        main->setWindowFlag(Qt::FramelessWindowHint, true);
        auto* top = new QWidget(main);
        auto* layout = new QVBoxLayout(top);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_titleBar = new PCWindowTitleBar(top);
        layout->addWidget(m_titleBar);
        QMenuBar* bar = menuBar();
        m_detachedMenuBar.release();
        bar->setParent(top);
        layout->addWidget(bar);
        main->setMenuWidget(top);
        mainWindowInterface()->createTitlebarImage(m_titleBar);
    } else {
        m_detachedTitleBar = std::make_unique<PCWindowTitleBar>();
        m_titleBar = m_detachedTitleBar.get();
    }
    return m_titleBar;
}

void HubrixAppDelegate::setupTitleBar()
{
    PCWindowTitleBar* bar = titleBar();
    bar->setTrafficLightButtonsLeftMargin(7);
    bar->setFullScreenButtonRightMargin(7);
    bar->setCenterFullScreenButton(true);
    bar->setTitleBarHeight(25);
    bar->setShowsTitle(true);
    setupCloseButton();
    setupMinimizeButton();
    setupZoomButton();
    setupFullScreenButton();
    loadAppTitle();
}

void HubrixAppDelegate::setupCloseButton()
{
    titleBar()->setCloseButton(makeButton("close", QSize(16, 16)));
}

void HubrixAppDelegate::setupMinimizeButton()
{
    titleBar()->setMinimizeButton(makeButton("minimize", QSize(16, 16)));
}

void HubrixAppDelegate::setupZoomButton()
{
    titleBar()->setZoomButton(makeButton("zoom", QSize(16, 16)));
}

void HubrixAppDelegate::setupFullScreenButton()
{
    // One image for three states, as the artwork always had.
    titleBar()->setFullScreenButton(new PCTitleBarButton({QStringLiteral("full-inactive-disabled-color"),
                                                          QStringLiteral("full-inactive-disabled-color"),
                                                          QStringLiteral("full-inactive-disabled-color"),
                                                          QStringLiteral("full-rollover-color"),
                                                          QStringLiteral("full-active-color")},
                                                         QSize(14, 14)));
}

void HubrixAppDelegate::loadAppTitle()
{
    PCWindowTitleBar* bar = titleBar();
    bar->setTitleBarHeight(22);
    bar->setTrafficLightButtonsLeftMargin(13);
    bar->setTitleBarDrawing([](QPainter& painter, const QRect& area) {
        QPainterPath outline;
        outline.addRect(area);
        painter.setClipPath(outline);
        const QColor grey(kTitleBarGrey, kTitleBarGrey, kTitleBarGrey);
        QLinearGradient gradient(area.bottomLeft(), area.topLeft());
        gradient.setColorAt(0, grey);
        gradient.setColorAt(1, grey);
        painter.fillRect(area, gradient);
    });
}

void HubrixAppDelegate::checkUpdate(bool background)
{
    const QString address = PCAPPUpdateManager::updateCheckAddress();
    if (address.isEmpty())
        return;
    PCAPPUpdateManager* manager = nullptr;
    {
        std::lock_guard guard(m_updateLock);
        if (!m_updateManager) {
            m_updateManager = std::make_unique<PCAPPUpdateManager>();
            m_updateManager->setDelegate(this);
        }
        manager = m_updateManager.get();
    }
    manager->setIsBackground(background);
    manager->startCheck(address);
}

void HubrixAppDelegate::startUpdateCheck()
{
    joinUpdateCheck();
    std::lock_guard guard(m_updateLock);
    m_updateThread = std::thread([this] { checkUpdate(true); });
}

void HubrixAppDelegate::joinUpdateCheck()
{
    // Joined outside the lock: the check's notice takes it.
    std::thread finishing;
    {
        std::lock_guard guard(m_updateLock);
        finishing = std::move(m_updateThread);
    }
    if (finishing.joinable())
        finishing.join();
}

void HubrixAppDelegate::newVersionAvaliable(PCAPPUpdateManager*, const QString& version)
{
    const QString message = PCMesssageTransition::messageTransition(
        OBLLocalization::localizedString(QStringLiteral("LiveUpdate_update_info")),
        {{QStringLiteral("[PRODUCT_NAME]"), QString::fromLatin1(kMenuProductName)},
         {QStringLiteral("[VERSION_NAME]"), version}});
    auto notice = std::make_shared<QVUpdateMessageViewController>(
        OBLLocalization::localizedString(QString::fromLatin1(kUpdateNoticeKey)), 3, message);
    QString previous;
    {
        std::lock_guard guard(m_updateLock);
        previous = m_noticeUUIDs.value(QString::fromLatin1(kUpdateNoticeKey));
        m_noticeUUIDs.insert(QString::fromLatin1(kUpdateNoticeKey), notice->uuid());
    }
    runModalWindowWithViewCtrl(notice, previous, false);
    if (notice->messageResult() != QVWindowViewController::ResultOK)
        return;
    PCDeviceMgr::terminateOBLMonitor();
    PCUpdater::launchUpdater();
}
