#pragma once
// The players' button artwork by name. The shipped images come first; a
// name the resources lack (the player buttons have no artwork of their own
// yet) is drawn from the style's media icon of the same meaning, so that no
// button shows empty. Main thread.
#include <QImage>
#include <QString>

namespace QVPlayerArtwork {

// Null for an empty name, and for an unknown name without artwork.
QImage image(const QString& name);

} // namespace QVPlayerArtwork
