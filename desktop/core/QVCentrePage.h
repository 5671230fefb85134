#pragma once
// The page in the centre column of the main window, for views that hand
// work to it (the image views take drops for it) without knowing the window:
// the window shell gives the source, everything else only asks.
//
// Main thread only.
#include <functional>
#include <memory>

class OBLViewController;

namespace QVCentrePage {

using Source = std::function<std::shared_ptr<OBLViewController>()>;

// An empty source: there is no centre page.
void setSource(Source source);
std::shared_ptr<OBLViewController> current();

} // namespace QVCentrePage
