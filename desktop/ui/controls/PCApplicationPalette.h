#pragma once
// The colours Qt's own widgets take from the application (push buttons,
// lists, fields): the words of a disabled control stay readable, and a
// selected row is the blue that white words read on. Set once, on the main
// thread, before the first window shows.
#include <QPalette>

namespace PCApplicationPalette {

// The given palette (the platform's) with those roles set.
QPalette adjusted(QPalette palette);
void install();

} // namespace PCApplicationPalette
