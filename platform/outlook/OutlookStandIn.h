#pragma once
// The stand-in of Microsoft Outlook's scripting: registered with the
// script host, it answers exactly the script forms the Outlook contacts
// plug-in sends, over the store of OutlookStore.h. Any other text that
// addresses Outlook fails. Outlook is "installed" while the store's file
// exists.
#include <QString>

class OutlookStandIn
{
public:
    static constexpr const char* bundleIdentifier = "com.microsoft.Outlook";

    // Registers the forms and the application (again: replaces).
    static void install();
    static void uninstall();

    // Tests: the next count scripts (quit excepted) fail; quits so far.
    static void failNextScripts(int count);
    static int quitCount();
};
