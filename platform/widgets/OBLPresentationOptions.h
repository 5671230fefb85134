#pragma once
// The application's presentation options: how the desktop's own bars behave
// while a window of ours is shown (0 normal; 1 dock hidden automatically, 4
// menu bar hidden automatically, and their sum). A full-screen window sets
// them while it is shown and puts the saved value back when it closes; the
// window itself covers the screen, so on this desktop the value is what
// callers read back. Any thread.
#include <atomic>
#include <memory>

class OBLPresentationOptions
{
public:
    static constexpr int Default = 0;
    static constexpr int AutoHideDock = 1;
    static constexpr int AutoHideMenuBar = 4;

    static std::shared_ptr<OBLPresentationOptions> shared();

    int presentationOptions() const { return m_options.load(); }
    void setPresentationOptions(int options) { m_options.store(options); }

private:
    std::atomic<int> m_options{Default};
};
