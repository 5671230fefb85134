#pragma once
// The message window (a progress or notice window with no answer of its
// own). closeMessage cancels the one that is open, if any.
#include <QPointer>
#include <QString>

class QDialog;

class PCMessageWindowController
{
public:
    PCMessageWindowController() = delete;

    // Main thread: shows the window with the text (replacing one still open).
    static void showMessage(const QString& title, const QString& text);
    // Main thread: cancels the open message window, if any.
    static void closeMessage();
    static bool isMessageOpen();
};
