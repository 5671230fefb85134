// The Music tab's header: the mode buttons' widths, the header each kind of
// child sets when it reports its activation, and the search field's
// commands.
#include "MusicTabTestSupport.h"

#include "HubrixConstants.h"
#include "PCMediaEmptyLibraryViewController.h"

#include "controls_support/OBLControlsTestKit.h"

#include <QFontDatabase>

using namespace musictabtest;

namespace {

class classicMusicTabHeader : public MusicTabTest
{
protected:
    // "checks add new search tools", checks as in state().
    QString header() const
    {
        const QString checks = shown(page->listChck()) ? QStringLiteral("%1%2")
                                                             .arg(page->listChck()->state())
                                                             .arg(page->gridChck()->state())
                                                       : QStringLiteral("-");
        return QStringLiteral("%1 add%2 new%3 search%4 tools%5")
            .arg(checks)
            .arg(shown(page->addPlaylistButn()) ? 1 : 0)
            .arg(shown(page->newPlaylistButn()) ? 1 : 0)
            .arg(shown(page->searchField()) ? 1 : 0)
            .arg(toolbar->subViewMode());
    }
};

TEST_F(classicMusicTabHeader, modeButtonsAreAtLeastAHundredWideAndTwentyApart)
{
    page->view();
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setPointSizeF(12);
    bold.setBold(true);
    const PCTitleButton* buttons[] = {page->libraryButn(), page->playlistButn(), page->settingButn()};
    for (const PCTitleButton* button : buttons) {
        const qreal text = HubrixConstants::widthOfString(button->normalString().text, &bold);
        EXPECT_EQ(button->width(), int(std::max<qreal>(100, text + 20)));
    }
    EXPECT_EQ(buttons[1]->x(), buttons[0]->x() + buttons[0]->width() + 20);
    EXPECT_EQ(buttons[2]->x(), buttons[1]->x() + buttons[1]->width() + 20);
}

TEST_F(classicMusicTabHeader, eachChildKindSetsItsHeaderAndTheSearchTextGoes)
{
    page->activate();
    settle();
    const auto playlists = OBLViewController::make<PCMusicPlaylistsViewController>();
    const auto sheet = OBLViewController::make<PCMusicSheetViewController>();
    const auto settings = OBLViewController::make<PCMusicSettingsViewController>();
    const auto empty = OBLViewController::make<PCMediaEmptyLibraryViewController>();
    const struct
    {
        PCMediaViewController* child;
        const char* expected;
    } cases[] = {
        {playlists.get(), "- add0 new1 search1 tools1"},
        {settings.get(), "- add0 new0 search0 tools-1"},
        {page->libraryViewController(), "01 add1 new0 search1 tools-1"},
        {sheet.get(), "10 add1 new0 search1 tools-1"},
        // The placeholder only shows the field.
        {empty.get(), "10 add1 new0 search1 tools-1"},
        {page->libraryViewController(), "01 add1 new0 search1 tools-1"},
    };
    for (const auto& c : cases) {
        page->searchField()->setText(QStringLiteral("typed"));
        page->mediaViewControllerActivate(c.child);
        EXPECT_EQ(header(), QString::fromLatin1(c.expected)) << classOf(c.child).toStdString();
        EXPECT_TRUE(page->searchField()->text().isEmpty());
    }
    EXPECT_TRUE(sheet->scrollsToTopAtNextRefresh());
    // The sheet leaving: grid chosen again.
    page->mediaViewControllerActivate(sheet.get());
    page->mediaViewControllerDeactivate(sheet.get());
    EXPECT_EQ(header(), QStringLiteral("01 add1 new0 search1 tools-1"));
    // The list state decides the library's boxes.
    page->setListChckState(1);
    page->mediaViewControllerActivate(page->libraryViewController());
    EXPECT_EQ(header(), QStringLiteral("10 add1 new0 search1 tools-1"));
}

// Add to playlist (the library) and New playlist (the playlists) show only a
// picture: each is named and draws a symbol, not a blank square.
TEST_F(classicMusicTabHeader, thePlaylistButtonsAreNamedAndDrawASymbol)
{
    page->activate();
    settle();
    const auto playlists = OBLViewController::make<PCMusicPlaylistsViewController>();
    const struct
    {
        PCMediaViewController* child;
        PCToolbarButton* button;
    } cases[] = {{page->libraryViewController(), page->addPlaylistButn()}, {playlists.get(), page->newPlaylistButn()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(classOf(c.child).toStdString());
        page->mediaViewControllerActivate(c.child);
        ASSERT_TRUE(shown(c.button));
        EXPECT_FALSE(c.button->toolTip().isEmpty());
        EXPECT_FALSE(c.button->accessibleName().isEmpty());
        const OBLInk ink = inkOver(c.button->grab().toImage(), QColor());
        EXPECT_TRUE(ink.isSymbol()) << ink.pixels << " ink pixels in " << ink.box.width() << "x" << ink.box.height();
    }
}

TEST_F(classicMusicTabHeader, escapeIsHandledEvenWhenEmptyAndReturnIsNot)
{
    page->activate();
    settle();
    EXPECT_TRUE(page->control(QStringLiteral("cancelOperation:")));
    EXPECT_FALSE(page->control(QStringLiteral("insertNewline:")));
    page->searchField()->setText(QStringLiteral("Été"));
    EXPECT_TRUE(page->control(QStringLiteral("cancelOperation:")));
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    // A text handed in by notification becomes the field's; none leaves it.
    page->reloadSearchFiledValue(QStringLiteral("Aube"));
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("Aube"));
    page->reloadSearchFiledValue({});
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("Aube"));
}

} // namespace
