#pragma once
// What the floors under the program's set-up ask of it: the registry of open
// dialog windows, whether the quit has begun, the blur over the main window
// while a dialog is up. The application's delegate registers itself here
// while it exists; a tool or a test of one part runs without one, and every
// caller has its own answer for that case.
//
// Also the hooks and helpers the set-up keeps for the floors under it: how
// the player ends its music at quit, and the program's own help pages.
#include <QString>

#include <functional>

class HubrixWindowRegistry;

class HubrixAppServices
{
public:
    // The application's delegate while one exists (any thread), else null.
    static HubrixAppServices* shared();

    virtual bool isAppClosing() const = 0;
    // The registry of open dialog windows (empty until the launch ends).
    virtual HubrixWindowRegistry& windowRegistry() = 0;
    // Main thread: false lays the blur over the main window while a dialog
    // is up, true takes it away.
    virtual void setBlurredViewHidden(bool hidden) = 0;

    // How the music player ends its playing at quit, before the stores
    // close; the player gives it when it is made (main thread).
    static void setStopMusicForQuit(std::function<void()> stop);
    // Runs it, when one was given.
    static void stopMusicForQuit();

    // Shows a page of the program's own (its help): in the program's page
    // viewer when one is registered, else in the user's browser; says why
    // when the page is missing or nothing here shows web pages.
    static void openLocalPage(const QString& page);
    // The viewer of the program's own pages (the kit's help window), given
    // as the program's library loads; it answers false when it cannot show
    // the page.
    static void setLocalPageViewer(std::function<bool(const QString& page)> viewer);

protected:
    HubrixAppServices() = default;
    ~HubrixAppServices() = default;
    // The delegate registers once it is made and leaves before it goes.
    static void registerShared(HubrixAppServices* services);
    static void unregisterShared(HubrixAppServices* services);
};
