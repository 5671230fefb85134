#pragma once
// Symbols for the artwork of actions and objects. The flat artwork
// (Resources/images) gives each control its size and, per look (normal,
// hover, pressed, disabled), its colour; Resources/artwork/symbols.json names
// the freedesktop icon whose symbol a user recognises for it ("a+b": symbol a
// with b as a small badge at its lower right). The symbol is
// taken from the icon theme the program names (`symbolThemeName`, installed
// from Debian), so every machine draws the same, and painted in the
// artwork's colour on a clear ground, fitted and centred in the artwork's
// size. Without a GUI application, off the GUI thread, without the theme or
// for a name the table does not map, the flat artwork stays as it is.
#include <QImage>
#include <QString>

inline constexpr const char* symbolThemeName = "Adwaita";

// The icon name the table maps an artwork name to: the longest name of the
// table that equals the artwork's name or starts it, followed by "_" or "-"
// (so "MiniRotateLeft" serves "MiniRotateLeft_hover"); empty when none does.
QString symbolNameForArtwork(const QString& artworkName);

// The artwork with its symbol, or the artwork itself (see above).
QImage symbolArtwork(const QString& artworkName, const QImage& flatArtwork);
