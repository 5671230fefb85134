#pragma once
// A small modal progress window with a Cancel button, as the media
// operations show it while a content update runs. The window is the kit's;
// the kit registers its maker as the program's library loads, so that the
// engine shows it without including a window. Main thread only.
#include <QString>

#include <functional>
#include <memory>

class QVProgressWindow
{
public:
    using Maker = std::shared_ptr<QVProgressWindow> (*)(const QString& title, std::function<void()> cancel);

    // A window titled title whose Cancel calls cancel; null only in a
    // program built without the kit.
    static std::shared_ptr<QVProgressWindow> make(const QString& title, std::function<void()> cancel);
    static void setMaker(Maker maker);

    virtual ~QVProgressWindow() = default;

    // Runs the window modally under the presenter's key until end() closes
    // it, counted among the open modal windows meanwhile; opened runs once
    // the window is up.
    virtual void runModal(const QString& key, const std::function<void()>& opened) = 0;
    // Closes the running window; nothing when none runs.
    virtual void end() = 0;
};
