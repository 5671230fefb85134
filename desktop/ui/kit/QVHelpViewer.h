#pragma once
// The program's own help pages, shown in a window of the program: they are
// local pages beside the program, so no browser is needed to read them (a
// machine without one showed nothing). Links to other pages of the help
// open in the same window; links to the web go to the user's browser.
// Main thread only. The kit registers it with HubrixAppServices as the
// program's library loads.
#include <QString>

class QTextBrowser;
class QWidget;

namespace QVHelpViewer {

// Shows the page in the help window (made on first use, then raised);
// false, showing nothing, when the page cannot be read.
bool showPage(const QString& page);
// The help window and its page view while one is open, for tests.
QWidget* window();
QTextBrowser* browser();
// Closes the help window.
void close();

} // namespace QVHelpViewer
