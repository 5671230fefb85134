// The artwork of actions and objects shows the icon theme's symbol in the
// colour of each look, and the table names only symbols the theme has.
#include "NSImage_Utility.h"
#include "OBLControlsTestKit.h"
#include "OBLSymbolArtwork.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

int opaquePixels(const QImage& image)
{
    int count = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 128;
    return count;
}

// The colour of the image's most opaque pixels (the symbol's ink).
QColor inkOf(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 255)
                return argb.pixelColor(x, y);
    return {};
}

} // namespace

TEST(SymbolArtwork, artworkNamesFindTheirSymbolByTheStartOfTheirName)
{
    const struct
    {
        const char* artwork;
        const char* symbol;
    } cases[] = {
        {"icon_player_play_normal", "media-playback-start-symbolic"},
        {"icon_player_repeat_on", "media-playlist-repeat-symbolic"},
        {"icon_player_repeat_on_one", "media-playlist-repeat-song-symbolic"},
        {"MiniRotateLeft_hover", "object-rotate-left-symbolic"},
        {"sync_btn_stop_hover", "process-stop-symbolic"},
        {"sync_btn_disable", "emblem-synchronizing-symbolic"},
        {"addPhone-mouseover", "send-to-symbolic"},
        {"leftmenu_phone_hover", "phone-symbolic"},
        {"icon_grid_checked_hover", "view-grid-symbolic"},
        // A name that only begins like a mapped one keeps its artwork.
        {"pc-phone-connected", ""},
        {"icon_cdriping1", ""},
        {"settingsX_normal", ""},
        {"bg_toolbar", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.artwork);
        EXPECT_EQ(symbolNameForArtwork(QLatin1String(c.artwork)), QLatin1String(c.symbol));
    }
}

TEST(SymbolArtwork, theThemeHasEverySymbolTheTableNames)
{
    QFile file(QStringLiteral(":/artwork/symbols.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    ASSERT_GT(table.size(), 20);
    // Drawing one symbol puts the program's theme in place.
    ASSERT_FALSE(resourceImageNamed(QStringLiteral("icon_player_play_normal")).isNull());
    EXPECT_EQ(QIcon::themeName(), QLatin1String(symbolThemeName));
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.key().startsWith(QLatin1Char('#')) || it.value().toString().isEmpty())
            continue;
        SCOPED_TRACE(it.key().toStdString());
        for (const QString& symbol : it.value().toString().split(QLatin1Char('+')))
            EXPECT_TRUE(QIcon::hasThemeIcon(symbol)) << symbol.toStdString();
    }
}

TEST(SymbolArtwork, eachLookShowsTheSymbolInItsOwnColourAtTheArtworksSize)
{
    const struct
    {
        const char* artwork;
        QRgb colour;
    } looks[] = {
        {"icon_player_play_normal", 0x3a3a3a},
        {"icon_player_play_hover", 0x1e90c8},
        {"MiniRotateLeft_disable", 0xc4c8cc},
        {"icon_shuffle_on", 0x28afe1},
        {"phone-white", 0x9a9a9a},
        {"leftmenu_phone_normal", 0x5a8a5a},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.artwork);
        const QString name = QLatin1String(look.artwork);
        QImage flat(QStringLiteral(":/images/%1.png").arg(name));
        ASSERT_FALSE(flat.isNull());
        const QImage symbol = resourceImageNamed(name);
        EXPECT_EQ(symbol.size(), flat.size());
        // A symbol, not the flat square or disc: ink on part of a clear ground.
        const int ink = opaquePixels(symbol);
        EXPECT_GT(ink, 8);
        EXPECT_LT(ink, symbol.width() * symbol.height() * 3 / 4);
        EXPECT_NE(symbol.convertToFormat(QImage::Format_ARGB32), flat.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(inkOf(symbol).rgb() & 0xffffff, look.colour);
    }
    // Artwork the table does not name stays as drawn.
    const QImage track(QStringLiteral(":/images/bg_player_progress.png"));
    EXPECT_EQ(resourceImageNamed(QStringLiteral("bg_player_progress")).convertToFormat(QImage::Format_ARGB32),
              track.convertToFormat(QImage::Format_ARGB32));
}

TEST(SymbolArtwork, thePhonePicturesShowABodyItsScreenAndItsButton)
{
    for (const char* name : {"phoneImage", "phoneImage_new", "icon_zelto_phone", "deviceServerPreview"}) {
        SCOPED_TRACE(name);
        const QImage phone = resourceImageNamed(QLatin1String(name));
        ASSERT_FALSE(phone.isNull());
        EXPECT_GT(phone.height(), phone.width()) << "a phone stands upright";
        const int w = phone.width();
        const int h = phone.height();
        const QColor body = phone.pixelColor(w / 20 + 1, h / 2);
        const QColor screen = phone.pixelColor(w / 2, h / 2);
        const QColor button = phone.pixelColor(w / 2, h * 915 / 1000);
        const QColor belowScreen = phone.pixelColor(w / 5, h * 9 / 10);
        EXPECT_EQ(body.alpha(), 255);
        EXPECT_NE(screen.rgb(), body.rgb()) << "the screen stands out of the body";
        EXPECT_EQ(button.rgb(), screen.rgb());
        EXPECT_EQ(belowScreen.rgb(), body.rgb());
        EXPECT_EQ(phone.pixelColor(0, 0).alpha(), 0) << "rounded corners";
    }
}

// The tool and row pictures that were blank squares or a bare dash: each draws
// a symbol from the theme and, should the theme be missing, from the shipped
// artwork itself; what is on the phone shows a phone, not a dash.
TEST(SymbolArtwork, toolAndRowPicturesDrawASymbolWithOrWithoutTheTheme)
{
    const struct
    {
        const char* artwork;
        bool showsAPhone;
    } pictures[] = {
        {"MiniTag_normal", false},          {"MiniTag_hover", false},
        {"removeMiniPhone_normal", true},   {"removeMiniPhone_hover", true},
        {"removePhone-green", true},        {"removePhone_inDetail", true},
        {"icon_folder", false},             {"icon_file", false},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.artwork);
        const QString name = QLatin1String(picture.artwork);
        const QImage shipped(QStringLiteral(":/images/%1.png").arg(name));
        ASSERT_FALSE(shipped.isNull());
        const QImage drawn = resourceImageNamed(name);
        for (const QImage& image : {shipped, drawn}) {
            const OBLInk ink = inkOver(image, Qt::transparent);
            EXPECT_TRUE(ink.isSymbol()) << ink.pixels << " ink pixels in " << ink.box.width() << "x"
                                        << ink.box.height();
            if (picture.showsAPhone) {
                EXPECT_GE(ink.box.height() * 5, image.height() * 3) << "a dash, not a phone";
            }
        }
    }
}
