#pragma once
// What the gallery page's tests share: the page in a temporary home with
// the scripted presenter and a manual clock, and stand-ins for the mode
// pages' sub-pages (named as the classes they stand for, so that the page
// recognises them) with the operations the page asks of them.
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCCheckBox.h"
#include "PCGalleryAlbumViewController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCGalleryViewController.h"
#include "PCGroupContent.h"
#include "PCMediaSelectionCenter.h"
#include "PCMediaToolbarViewController.h"
#include "PCNavigationCenter.h"
#include "PCSearchField.h"
#include "PCTitleButton.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace gallerypage {

// A page that keeps what was asked of it.
class RecordingPage : public PCMediaViewController
{
    Q_OBJECT
public:
    void searchMedia(const QString& text) override { calls.append(QStringLiteral("search:") + text); }
    bool cancelSearch() override
    {
        calls.append(QStringLiteral("cancelSearch"));
        return true;
    }
    QStringList calls;
};

class PCGalleryPhotoController : public RecordingPage
{
    Q_OBJECT
};

class PCGalleryVideoController : public RecordingPage
{
    Q_OBJECT
};

class PCContentsViewController : public RecordingPage
{
    Q_OBJECT
public:
    Q_INVOKABLE PCGroupContentPtr groupContent() const { return group; }
    PCGroupContentPtr group;
};

class PCGalleryListViewController : public RecordingPage
{
    Q_OBJECT
public:
    Q_INVOKABLE QString selectAlbumId() const { return selectedAlbum; }
    QString selectedAlbum;
};

class PCGalleryGroupViewController : public RecordingPage
{
    Q_OBJECT
public:
    Q_INVOKABLE QString selectAlbumId() const { return selectedAlbum; }
    QString selectedAlbum;
};

// The album's group view switcher: a list and a tile display.
class PCGalleryAlbumGroupViewController : public RecordingPage
{
    Q_OBJECT
public:
    PCGalleryAlbumGroupViewController()
    {
        listDisplay = std::make_shared<PCGalleryListViewController>();
        tileDisplay = std::make_shared<PCGalleryGroupViewController>();
        shown = tileDisplay.get();
    }
    Q_INVOKABLE PCMediaViewController* listViewController() const { return listDisplay.get(); }
    Q_INVOKABLE PCMediaViewController* tileViewController() const { return tileDisplay.get(); }
    Q_INVOKABLE PCMediaViewController* activeViewController() const { return shown; }
    Q_INVOKABLE qint64 displayMode() const { return shown == listDisplay.get() ? 0 : 1; }
    std::shared_ptr<PCGalleryListViewController> listDisplay;
    std::shared_ptr<PCGalleryGroupViewController> tileDisplay;
    PCMediaViewController* shown = nullptr;
};

// The mode pages as the album and time pages will be, with what the gallery
// page asks of them recorded. Sub-pages report their activation through the
// mode page to the gallery page, as the real pages pass them on.
template<class Base, class GroupPage>
class ModePage : public Base, public PCMediaViewControllerDelegate
{
public:
    ModePage()
    {
        group = std::make_shared<GroupPage>();
        contents = std::make_shared<PCContentsViewController>();
        for (PCMediaViewController* page : subPages()) {
            page->setMediaViewDelegate(this);
            page->view()->setParent(Base::view());
        }
        Base::setContentsViewController(contents);
        Base::setActiveViewController(group.get());
    }
    QList<PCMediaViewController*> subPages() const { return {group.get(), contents.get()}; }
    void mediaViewControllerActivate(PCMediaViewController* page) override
    {
        if (Base::mediaViewDelegate())
            Base::mediaViewDelegate()->mediaViewControllerActivate(page);
    }
    void searchMedia(const QString& text) override { calls.append(QStringLiteral("search:") + text); }
    bool cancelSearch() override
    {
        calls.append(QStringLiteral("cancelSearch"));
        return true;
    }
    // Opens a sub-page as a user's click inside the mode page would.
    void open(PCMediaViewController* page)
    {
        for (PCMediaViewController* sub : subPages())
            if (sub != page && sub->isViewLoaded())
                sub->view()->hide();
        page->view()->setParent(Base::view());
        page->view()->show();
        Base::setActiveViewController(page);
        page->activate();
    }
    void restorePage()
    {
        calls.append(QStringLiteral("restore"));
        open(group.get());
    }
    void showPage(PCMediaViewController* shown, PCMediaViewController*)
    {
        calls.append(QStringLiteral("showViewController"));
        if (shown)
            open(shown);
    }
    std::shared_ptr<GroupPage> group;
    std::shared_ptr<PCContentsViewController> contents;
    QStringList calls;
};

class PCGalleryAlbumViewController : public ModePage<::PCGalleryAlbumViewController, PCGalleryAlbumGroupViewController>
{
    Q_OBJECT
public:
    Q_INVOKABLE PCMediaViewController* albumGroupViewController() const { return group.get(); }
    Q_INVOKABLE void reloadContentsAfterDirty() { calls.append(QStringLiteral("reloadContentsAfterDirty")); }
    Q_INVOKABLE void restore() { restorePage(); }
    Q_INVOKABLE void updateAlbum() { calls.append(QStringLiteral("updateAlbum")); }
    Q_INVOKABLE void cancelSearchDefault() { calls.append(QStringLiteral("cancelSearchDefault")); }
    Q_INVOKABLE void setDisplayMode(qint64 mode) { calls.append(QStringLiteral("setDisplayMode:%1").arg(mode)); }
    Q_INVOKABLE void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
    {
        showPage(shown, hidden);
    }
};

class PCGalleryTimeViewController : public ModePage<::PCGalleryTimeViewController, ::PCGalleryTimeGroupViewController>
{
    Q_OBJECT
public:
    PCGalleryTimeViewController() { setTimeGroupViewController(group); }
    Q_INVOKABLE void reloadContentsAfterDirty() { calls.append(QStringLiteral("reloadContentsAfterDirty")); }
    Q_INVOKABLE void restore() { restorePage(); }
    Q_INVOKABLE void setDisplayMode(qint64 mode) { calls.append(QStringLiteral("setDisplayMode:%1").arg(mode)); }
    Q_INVOKABLE void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
    {
        showPage(shown, hidden);
    }
};

class GalleryPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        page = OBLViewController::make<PCGalleryViewController>();
        page->setToolbarViewController(toolbar);
        page->view()->resize(1000, 600);
    }
    void TearDown() override
    {
        page.reset();
        settle();
    }

    // The event loop and the manual clock, a few passes: Back groups close
    // on the loop, delayed halves run as the clock passes them.
    void settle(std::chrono::milliseconds step = std::chrono::milliseconds(11))
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
            clock->advance(step);
        }
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }

    // The first activation with stand-in mode pages in place.
    void activateWithStandIns()
    {
        page->setTimeViewController(time);
        page->setAlbumViewController(album);
        page->activate();
        settle();
    }

    static std::shared_ptr<PCNavigationCenter> navigation() { return PCNavigationCenter::sharedPCNavigationCenter(); }
    static bool shown(QWidget* widget) { return widget && !widget->isHidden(); }
    static bool shown(PCMediaViewController* page) { return page && page->isViewLoaded() && !page->view()->isHidden(); }
    // Back, as the window performs it: the pages take status 1 first.
    void back()
    {
        page->updateBackState(1);
        ASSERT_TRUE(navigation()->canUndo());
        navigation()->undo();
        settle();
    }
    // "1" when list is chosen, "2" when grid is (list box state, grid box state).
    QString checks() const
    {
        return QStringLiteral("%1%2").arg(page->listChck()->state()).arg(page->gridChck()->state());
    }

    OBLTemporaryHome home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<PCMediaToolbarViewController> toolbar = OBLViewController::make<PCMediaToolbarViewController>();
    std::shared_ptr<PCGalleryTimeViewController> time = OBLViewController::make<PCGalleryTimeViewController>();
    std::shared_ptr<PCGalleryAlbumViewController> album = OBLViewController::make<PCGalleryAlbumViewController>();
    std::shared_ptr<PCGalleryViewController> page;
};

} // namespace gallerypage
