#pragma once
// The older window tree's launch and About window: the version, copyright
// and terms lines over the splash picture. The launch form is shown without
// blocking anything and ended by its owner; the About form runs as a modal
// window through the presenter until a click or Escape ends it. Main thread.
#include "PCSplashWindow.h"
#include "PCStdTitleButton.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <memory>

class PCSplashWindowController : public QObject
{
    Q_OBJECT
public:
    // The user default holding the address of the product's help page.
    static constexpr const char* helpPageKey = "PC_SETTINGS_HELPPAGE";
    static constexpr const char* windowKey = "PCSplashWindowController";

    PCSplashWindowController();
    ~PCSplashWindowController() override;

    // The window, loaded on first use; during an About run it is the presenter's.
    PCSplashWindow* window();
    // About: returns when the window has ended. Launch form: returns at once.
    void runSplashWindow(bool about);
    void endSplashWindow();
    // Opens the help page in the default browser; nothing without one.
    void help();
    // The product's help page, shared with the getting-started wizard; empty
    // when none is set.
    static QUrl helpPage();

    QLabel* versionField() const { return m_versionField; }
    QLabel* copyrightField() const { return m_copyrightField; }
    QLabel* termsField() const { return m_termsField; }
    QPushButton* helpButn() const { return m_helpButn; }
    PCStdTitleButton* displayButn() const { return m_displayButn; }

private:
    void windowDidLoad();

    std::unique_ptr<PCSplashWindow> m_ownedWindow;
    QPointer<PCSplashWindow> m_window;
    QPointer<QLabel> m_versionField;
    QPointer<QLabel> m_copyrightField;
    QPointer<QLabel> m_termsField;
    QPointer<QPushButton> m_helpButn;
    QPointer<PCStdTitleButton> m_displayButn;
};
