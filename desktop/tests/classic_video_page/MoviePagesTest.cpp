// The movie section's pages, built offscreen: four category buttons with
// their titles in bold 12-point left-aligned text, a white group view, and
// the downloads page's list over its own, empty array controller with the
// download row as its item.
#include "OBLLocalization.h"
#include "OBLTemporaryHome.h"
#include "PCBackgroundView.h"
#include "PCCollectionView.h"
#include "PCListViewController.h"
#include "PCMovieDownloadItem.h"
#include "PCMovieDownloadsViewController.h"
#include "PCMovieViewController.h"
#include "PCTitleButton.h"

#include <QSortFilterProxyModel>

class classicMoviePages : public OBLHomeTest
{
};

TEST_F(classicMoviePages, theMoviePageAndItsDownloadsListAreBuilt)
{
    auto page = OBLViewController::make<PCMovieViewController>();
    const std::pair<PCTitleButton*, const char*> buttons[] = {
        {page->recentButn(), "Movie_Group_Recent"},
        {page->movieButn(), "Movie_Group_Movies"},
        {page->tvButn(), "Movie_Group_TV"},
        {page->downloadButn(), "Movie_Group_Download"},
    };
    for (const auto& [button, key] : buttons) {
        SCOPED_TRACE(key);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), page->view());
        const QString title = OBLLocalization::localizedString(QString::fromLatin1(key));
        EXPECT_FALSE(title.isEmpty());
        EXPECT_EQ(button->normalString().text, title);
        ASSERT_TRUE(button->normalString().font.has_value());
        EXPECT_TRUE(button->normalString().font->bold());
        EXPECT_DOUBLE_EQ(button->normalString().font->pointSizeF(), 12.0);
        EXPECT_TRUE(button->normalString().alignment & Qt::AlignLeft);
    }
    ASSERT_NE(page->groupView(), nullptr);
    EXPECT_EQ(page->groupView()->backgroundColor(), QColor::fromRgbF(1, 1, 1, 1));
    page->updateBackState(1);
    EXPECT_EQ(page->activateStatus(), 1);

    PCMovieDownloadsViewController* downloads = page->movieDownloadsViewController();
    ASSERT_NE(downloads, nullptr);
    EXPECT_TRUE(page->groupView()->isAncestorOf(downloads->view()));
    PCListViewController* list = downloads->downloadsListViewController();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->view()->parentWidget(), downloads->view());
    EXPECT_EQ(list->arrayController(), downloads->downloadsArrayController());
    EXPECT_EQ(list->collectionView()->model(), downloads->downloadsArrayController());
    EXPECT_EQ(downloads->downloadsArrayController()->rowCount(), 0);
    auto* row = qobject_cast<PCMovieDownloadItem*>(list->collectionView()->itemDelegate());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->objectName(), PCMovieDownloadItem::nibName());

    // The list fills the page at whatever size it is shown.
    page->view()->resize(600, 400);
    page->view()->show();
    EXPECT_EQ(list->view()->size(), downloads->view()->size());
    EXPECT_EQ(downloads->view()->size(), page->groupView()->size());
    page.reset();
}
