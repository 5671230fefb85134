// What the playlists page and the library switcher pass on to the inner
// page in front: one table of calls, each read back from a recording page.
#include "MusicPlaylistsTestSupport.h"

using namespace playliststest;

namespace {

class RecordingPage : public PCMediaViewController
{
public:
    void searchMedia(const QString& text) override { calls.append(QStringLiteral("search ") + text); }
    bool cancelSearch() override
    {
        calls.append(QStringLiteral("cancel"));
        return true;
    }
    void setFocus() override { calls.append(QStringLiteral("focus")); }
    void playMedia() override { calls.append(QStringLiteral("play")); }
    void updateMapStatus(const QVariant& status) override { calls.append(QStringLiteral("map ") + status.toString()); }
    void updateWholeMapStatus() override { calls.append(QStringLiteral("whole map")); }
    void updateMedia(const QVariantList& added, const QVariantList&, const QVariantList&) override
    {
        calls.append(QStringLiteral("media %1").arg(added.size()));
    }
    QStringList calls;
};

struct Call
{
    const char* what;
    std::function<void(PCMediaViewController&)> call;
    const char* recorded;
};

class classicMusicForwarding : public musicalbumtest::MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        MusicAlbumTest::TearDown();
    }

    static void expectForwarded(PCMediaViewController& page, RecordingPage& inFront, const std::vector<Call>& calls)
    {
        for (const Call& c : calls) {
            inFront.calls.clear();
            c.call(page);
            EXPECT_EQ(inFront.calls.join(u'|'), QString::fromUtf8(c.recorded)) << c.what;
        }
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
};

const std::vector<Call> kPageCalls{
    {"search", [](PCMediaViewController& page) { page.searchMedia(QStringLiteral("Été")); }, "search Été"},
    {"cancel", [](PCMediaViewController& page) { page.cancelSearch(); }, "cancel"},
    {"focus", [](PCMediaViewController& page) { page.setFocus(); }, "focus"},
    {"play", [](PCMediaViewController& page) { page.playMedia(); }, "play"},
};

TEST_F(classicMusicForwarding, theSwitcherPassesSearchPlayFocusAndRefreshesToThePageInFront)
{
    const auto display = OBLViewController::make<PCMusicLibraryDisplayViewController>();
    RecordingPage inFront;
    display->setActiveViewController(&inFront);
    std::vector<Call> calls = kPageCalls;
    calls.push_back({"one map state", [](PCMediaViewController& page) { page.updateMapStatus(QStringLiteral("b1")); }, "map b1"});
    calls.push_back({"whole map", [](PCMediaViewController& page) { page.updateWholeMapStatus(); }, "whole map"});
    calls.push_back({"library change",
                     [](PCMediaViewController& page) { page.updateMedia(musicalbumtest::changes({"b1", "b2"}), {}, {}); },
                     "media 2"});
    expectForwarded(*display, inFront, calls);
    EXPECT_TRUE(display->acceptDrop());
}

TEST_F(classicMusicForwarding, thePlaylistsPagePassesSearchPlayAndFocusToItsInnerPageInFront)
{
    const auto playlists = OBLViewController::make<PCMusicPlaylistsViewController>();
    RecordingPage inFront;
    playlists->setActiveViewController(&inFront);
    expectForwarded(*playlists, inFront, kPageCalls);
    EXPECT_FALSE(playlists->acceptDrop());
}

} // namespace
