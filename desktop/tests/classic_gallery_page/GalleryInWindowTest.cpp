// The gallery page reached through the older window's Gallery tab: it opens
// on the events, its own mode switch is one step of the window's Back.
#include "classic_root/ClassicRootTestSupport.h"

#include "PCGalleryAlbumViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCGalleryViewController.h"
#include "PCHoverButton.h"
#include "PCTitleButton.h"

using namespace classicroot;

namespace {

class GalleryInWindowTest : public ClassicRootTest
{
};

TEST_F(GalleryInWindowTest, theGalleryTabOpensTheEventsAndBackUndoesAModeSwitch)
{
    window->gallery();
    settle(*clock);
    PCGalleryViewController* gallery = window->galleryViewController().get();
    ASSERT_TRUE(gallery);
    EXPECT_EQ(activeClass(), QStringLiteral("PCGalleryViewController"));
    ASSERT_TRUE(gallery->timeViewController());
    EXPECT_EQ(gallery->activeViewController(), gallery->timeViewController());
    EXPECT_TRUE(gallery->timeViewController()->view()->isVisibleTo(window.get()));
    EXPECT_EQ(gallery->eventButn()->controlState(), 1);

    gallery->albumButn()->click();
    // The new mode comes 0.01 s later.
    clock->advance(std::chrono::milliseconds(10));
    settle(*clock);
    ASSERT_TRUE(gallery->albumViewController());
    EXPECT_EQ(gallery->activeViewController(), gallery->albumViewController());
    EXPECT_TRUE(gallery->albumViewController()->view()->isVisibleTo(window.get()));
    EXPECT_FALSE(gallery->timeViewController()->view()->isVisibleTo(window.get()));
    EXPECT_TRUE(window->backButn()->isEnabled());

    window->back();
    clock->advance(std::chrono::milliseconds(10));
    settle(*clock);
    EXPECT_EQ(gallery->activeViewController(), gallery->timeViewController());
    EXPECT_TRUE(gallery->timeViewController()->view()->isVisibleTo(window.get()));
    EXPECT_EQ(activeClass(), QStringLiteral("PCGalleryViewController"));
}

} // namespace
