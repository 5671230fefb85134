#pragma once
// What the engine asks of the window it runs under (the shell): the view
// path applied, the phone's unplugging handled, the progress strip's column,
// the media selection and the phone pages' reloads, the main window raised,
// a question put to the user.
// The shell registers its answer when the program's library loads, so that
// the engine reaches the window's singletons exactly as it did by name; the
// engine never includes the window.
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class OBLViewController;

class QVShellDelegate
{
public:
    // The shell's answer; null only in a program built without the window.
    static QVShellDelegate* shared();
    static void setShared(QVShellDelegate* delegate);

    // The left column: the navigation pane over the progress strip.
    struct LeftColumn
    {
        std::shared_ptr<OBLViewController> navigation;
        std::shared_ptr<OBLViewController> progressStrip;
    };

    // Lays the current view path out in the main view; false when it could
    // not be shown.
    virtual bool applyCurrentViewPath() = 0;
    // The phone was pulled out during work that holds it (no phone named).
    virtual void deviceVanishedUserUnplug() = 0;
    // None while the window has no left column.
    virtual std::optional<LeftColumn> leftColumn() = 0;
    // Shows the progress strip, without animation, when there is a column.
    virtual void showProgressStrip() = 0;
    // Gives the page in the media column the keyboard focus.
    virtual void focusCentrePage() = 0;
    // The media selection of the page in front, and its clearing.
    virtual QVariantList mediaSelection() = 0;
    virtual void clearMediaSelection() = 0;
    // The phone's music and gallery pages read their lists anew.
    virtual void reloadPhoneMusicPage() = 0;
    virtual void reloadPhoneGalleryPage() = 0;
    // Raises and activates the visible main windows.
    virtual void showMainWindows() = 0;
    // Asks the user in the shared message box (QVMessageBox's style bits,
    // the window key that keeps one box per question); the button pressed.
    virtual int runMessageBox(const QString& title, int style, const QString& message,
                              const QString& windowIdKey) = 0;

protected:
    QVShellDelegate() = default;
    ~QVShellDelegate() = default;
};
