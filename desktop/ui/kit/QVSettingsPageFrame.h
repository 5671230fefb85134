#pragma once
// The frame of the settings pages: a white, frameless scroll area filling
// the page's view (scrolling only up and down), holding a content widget of
// the page's fixed size on which the page places its controls.
#include <QSize>

class QScrollArea;
class QWidget;

namespace QVSettingsPageFrame {

// Fills view with the scroll area (named "scView") and answers the content
// widget (named "content"); the view takes the page's size.
QWidget* install(QWidget& view, QSize size, QScrollArea** scrollArea);

} // namespace QVSettingsPageFrame
