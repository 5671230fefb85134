#pragma once
// The one container behind the older window's Home and More pages: child
// pages made on first use and laid into the page's content area (the PIM
// setting pages over the page's whole view), exactly one of them shown at a
// time, every switch recorded as a Back step with the page as its target,
// the tear-down that releases them all, and the phone and sync events both
// pages relay to their children.
//
// A switch goes in two halves: the old child is hidden at once, the new one
// activated and shown 0.01 s later (the presenter's delayed call), so that
// the page's buttons and its Back step are in place first. While the window
// walks Back (the page's activation status 1) and no phone is ready, the
// steps of these pages show nothing and Back goes one step further.
//
// Main thread only: the event observers ask for main-thread delivery.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class PCDeviceMediaData;
class PCMediaSettingDelegate;
class PCMediaViewController;
class PCMediaViewControllerDelegate;
class PCMoreDetailDelegate;
class PCSyncDevice;
class PCSyncSettingsViewController;
class QWidget;

class PCModuleContainer : public QObject
{
    Q_OBJECT
public:
    // The child slots, in the order the tear-down releases them.
    enum Child { Summary, SyncSettings, Transfer, People, Calendar, Bookmark, ChildCount };

    struct Host
    {
        // The Back steps' target; its activation status and its own view
        // (which the PIM setting pages cover).
        PCMediaViewController* page = nullptr;
        PCMediaViewControllerDelegate* mediaViewDelegate = nullptr;
        PCMoreDetailDelegate* moreDetailDelegate = nullptr;
        PCMediaSettingDelegate* settingDelegate = nullptr;
        // The area the summary, sync settings and transfer children fill.
        std::function<QWidget*()> contentArea;
        // The page's row buttons follow the shown child.
        std::function<void()> updateToolbar;
    };

    explicit PCModuleContainer(Host host);
    ~PCModuleContainer() override;

    PCMediaViewController* child(Child slot) const { return m_children.at(slot).get(); }
    template<class Page>
    Page* childAs(Child slot) const
    {
        return qobject_cast<Page*>(child(slot));
    }
    PCSyncSettingsViewController* syncSettings() const;
    // Made, wired and laid into its area (hidden) when the slot is empty.
    PCMediaViewController* ensureChild(Child slot);
    bool hasChild(Child slot) const { return child(slot) != nullptr; }
    bool hasPIMPage() const;

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    bool isShown(Child slot) const;

    // Activation of the page: the shown child again, or else the first
    // child made, shown and activated at once (no Back step). True when the
    // first child was opened.
    bool activateShownOr(Child first);
    // The row actions: a child shown already is only restored.
    void switchTo(Child slot);
    void showViewController(PCMediaViewController* show, PCMediaViewController* hide);
    // The second half of a switch.
    void showViewController(PCMediaViewController* page);
    void undoDelay();
    // The PIM categories' own pages, while the sync settings child is shown:
    // storage types 3, 4 and 6; any other only refreshes the buttons.
    void moreMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row);
    // Every child deactivated, taken out of its area and released; the
    // page's Back steps go.
    void tearDown();

    // The sync engine's readiness for a full synchronisation: 1 ready, 3 no
    // storage space, others not ready. The engine answers only 1 or 0; tests
    // put a script in its place (an empty function puts the engine back).
    using EngineSyncTest = std::function<int(PCSyncDevice& phone)>;
    static void setEngineSyncTest(EngineSyncTest test);
    // A mounted phone set to sync when connected starts its synchronisation
    // unless it is already syncing; false when its engine refused (no space
    // on the phone, or not ready), which ends the mount's handling.
    static bool startAutomaticSync(const QString& deviceUUID);

private:
    std::shared_ptr<PCMediaViewController> makeChild(Child slot) const;
    QWidget* areaOf(Child slot) const;
    void layChildren(QWidget* area);
    bool eventFilter(QObject* watched, QEvent* event) override;

    void observePhoneEvents();
    void deviceMounted(const QString& deviceUUID);
    void mediaVanished();
    // The transfer child's entry page reads the phone again.
    void updateTransferInfo();
    void enableAssociatedWithSync();
    void disableAssociatedWithSync();

    Host m_host;
    std::array<std::shared_ptr<PCMediaViewController>, ChildCount> m_children;
    QPointer<PCMediaViewController> m_activeViewController;
    QList<quint64> m_observers;
};
