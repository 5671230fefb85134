#include "QVPlayerArtwork.h"

#include "NSImage_Utility.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <utility>

namespace {

constexpr int kFallbackSide = 24;

struct Fallback
{
    const char* name;
    QStyle::StandardPixmap icon;
};

// Name → the style icon that means the same.
constexpr Fallback kFallbacks[] = {
    {"icon_player_play_normal", QStyle::SP_MediaPlay},
    {"icon_player_play_hover", QStyle::SP_MediaPlay},
    {"icon_player_pause_normal", QStyle::SP_MediaPause},
    {"icon_player_pause_hover", QStyle::SP_MediaPause},
    {"icon_player_video_fullscreen_normal", QStyle::SP_TitleBarMaxButton},
    {"icon_player_video_fullscreen_down", QStyle::SP_TitleBarMaxButton},
    {"icon_player_video_normal_normal", QStyle::SP_TitleBarNormalButton},
    {"icon_player_video_normal_down", QStyle::SP_TitleBarNormalButton},
    {"quova_replay_normal", QStyle::SP_BrowserReload},
    {"quova_replay_hover", QStyle::SP_BrowserReload},
};

} // namespace

QImage QVPlayerArtwork::image(const QString& name)
{
    if (name.isEmpty())
        return {};
    QImage shipped = imageNamed_2(name);
    if (!shipped.isNull())
        return shipped;
    QStyle* style = QApplication::style();
    if (!style)
        return {};
    for (const Fallback& fallback : kFallbacks) {
        if (name == QLatin1String(fallback.name))
            return style->standardIcon(fallback.icon).pixmap(kFallbackSide, kFallbackSide).toImage();
    }
    return {};
}
