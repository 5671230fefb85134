#include "OBLSymbolArtwork.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStringList>
#include <QThread>

#include <mutex>

namespace {

const QHash<QString, QString>& symbolTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> symbols;
        QFile file(QStringLiteral(":/artwork/symbols.json"));
        if (!file.open(QIODevice::ReadOnly))
            return symbols;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.key().startsWith(QLatin1Char('#')))
                symbols.insert(it.key(), it.value().toString());
        }
        return symbols;
    }();
    return table;
}

// The theme is the program's choice, not the desktop's: tests, the demo and
// every user's session draw the same symbols. Its folder is looked for where
// Debian installs themes too, as tests point the XDG folders elsewhere.
void useSymbolTheme()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QStringList paths = QIcon::themeSearchPaths();
        if (!paths.contains(QLatin1String("/usr/share/icons")))
            paths.append(QStringLiteral("/usr/share/icons"));
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QString::fromLatin1(symbolThemeName));
    });
}

// The artwork's colour for this look: the middle of its left edge where that
// is drawn (a frame's border rather than its inside, a box rather than its
// tick), else its most opaque pixel nearest the centre (an arrow).
QColor artworkColour(const QImage& artwork)
{
    const QImage image = artwork.convertToFormat(QImage::Format_ARGB32);
    if (const QColor edge = image.pixelColor(0, image.height() / 2); edge.alpha() == 255)
        return edge;
    const QPoint centre(image.width() / 2, image.height() / 2);
    QColor best;
    int bestAlpha = 0;
    qint64 bestDistance = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            const qint64 distance = qint64(x - centre.x()) * (x - centre.x()) + qint64(y - centre.y()) * (y - centre.y());
            if (colour.alpha() > bestAlpha || (colour.alpha() == bestAlpha && bestAlpha > 0 && distance < bestDistance)) {
                best = colour;
                bestAlpha = colour.alpha();
                bestDistance = distance;
            }
        }
    }
    return best;
}

} // namespace

QString symbolNameForArtwork(const QString& artworkName)
{
    const auto& table = symbolTable();
    if (const auto exact = table.constFind(artworkName); exact != table.constEnd())
        return *exact;
    QString found;
    qsizetype foundLength = 0;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const QString& prefix = it.key();
        if (prefix.size() <= foundLength || artworkName.size() <= prefix.size() || !artworkName.startsWith(prefix))
            continue;
        const QChar next = artworkName.at(prefix.size());
        if (next == QLatin1Char('_') || next == QLatin1Char('-')) {
            found = it.value();
            foundLength = prefix.size();
        }
    }
    return found;
}

namespace {

// One theme symbol at the side given, in one colour; null when the theme lacks it.
QImage tintedGlyph(const QString& symbol, int side, const QColor& colour)
{
    const QIcon icon = QIcon::fromTheme(symbol);
    if (icon.isNull() || side <= 0)
        return {};
    QImage glyph = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (glyph.isNull())
        return {};
    if (glyph.size() != QSize(side, side))
        glyph = glyph.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The theme's symbols are one colour: keep their shape, take the look's colour.
    QPainter tint(&glyph);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(glyph.rect(), colour);
    return glyph;
}

} // namespace

QImage symbolArtwork(const QString& artworkName, const QImage& flatArtwork)
{
    if (flatArtwork.isNull() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return flatArtwork;
    const QString symbol = symbolNameForArtwork(artworkName);
    if (symbol.isEmpty())
        return flatArtwork;
    useSymbolTheme();
    // "phone+minus": a thing and, small at its lower right, what is done to it
    // (a bare minus reads as a dash, not as "off the phone").
    const QStringList parts = symbol.split(QLatin1Char('+'));
    const int side = std::min(flatArtwork.width(), flatArtwork.height());
    const QColor colour = artworkColour(flatArtwork);
    const QImage glyph = tintedGlyph(parts.first(), side, colour);
    if (glyph.isNull())
        return flatArtwork;
    QImage result(flatArtwork.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    const QPoint origin((result.width() - glyph.width()) / 2, (result.height() - glyph.height()) / 2);
    painter.drawImage(origin, glyph);
    if (parts.size() > 1) {
        const int badgeSide = std::max(6, side * 11 / 20);
        const QImage badge = tintedGlyph(parts.at(1), badgeSide, colour);
        if (!badge.isNull()) {
            const QRect place(origin.x() + glyph.width() - badgeSide, origin.y() + glyph.height() - badgeSide,
                              badgeSide, badgeSide);
            // A clear ring keeps the badge apart from the thing under it.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(place.adjusted(-1, -1, 1, 1));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawImage(place.topLeft(), badge);
        }
    }
    painter.end();
    return result;
}
