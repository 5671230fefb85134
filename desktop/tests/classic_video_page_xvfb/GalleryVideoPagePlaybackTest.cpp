// The older tree's gallery video page on the application's own movie port
// (Qt Multimedia on GStreamer), on a private X server: a three-second clip
// made by ffmpeg plays in the page to its end, and the owning page hears
// that once. Sound goes to ALSA's null device through the home's asoundrc.
#include "MediaFixtures.h"
#include "OBLTemporaryHome.h"
#include "PCGalleryVideoController.h"
#include "PCQTMovieView.h"
#include "PCVideoControlViewController.h"
#include "QVMoviePlayerPort.h"
#include "QVQtMoviePlayerPort.h"

#include <QFile>
#include <QTest>

namespace {

// A bound for a hung run, never a timing assumption.
constexpr int kGuardMs = 120000;

class OwnerPage : public PCGalleryVideoControllerDelegate
{
public:
    void videoFinishPlaying(PCGalleryVideoController*) override { ++finished; }
    int finished = 0;
};

} // namespace

class classicGalleryVideoPageXvfb : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        QVMoviePlayerPort::setFactory({});
        QFile asoundrc(homePath() + QStringLiteral("/.asoundrc"));
        ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
        asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
    }
    void TearDown() override
    {
        page.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OBLHomeTest::TearDown();
    }

    std::unique_ptr<QWidget> window;
    std::shared_ptr<PCGalleryVideoController> page;
};

TEST_F(classicGalleryVideoPageXvfb, aClipPlaysInThePageToItsEndAndTheOwnerHearsItOnce)
{
    const QString clip = homePath() + QStringLiteral("/clip.mp4");
    ASSERT_TRUE(MediaFixtures::makeVideo(clip, 64, 48, 30));
    auto item = std::make_shared<PCGalleryContent>();
    item->setGalleryPath(clip);
    item->setGalleryName(QStringLiteral("Clip"));
    item->setGalleryType(2);

    window = std::make_unique<QWidget>();
    window->resize(320, 240);
    OwnerPage owner;
    page = OBLViewController::make<PCGalleryVideoController>();
    page->setVideoControllerDelegate(&owner);
    page->view()->setParent(window.get());
    page->view()->setGeometry(window->rect());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    page->activate();
    page->loadContents({item}, 0);
    QVMoviePlayerPort* movie = page->videoView()->movie();
    ASSERT_NE(dynamic_cast<QVQtMoviePlayerPort*>(movie), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.finished > 0; }, kGuardMs));
    EXPECT_NEAR(page->videoControlViewController()->movieDuration(), 3.0, 0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.finished, 1);
}
