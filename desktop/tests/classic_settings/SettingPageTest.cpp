// The older tree's settings page offscreen: which pane each button and each
// entry code opens, which pane views hear of it and when, that it always
// comes back to the music pane, OK's hand-back and the refused drop.
#include "ClassicSettingsTestSupport.h"

#include "OBLTemporaryHome.h"
#include "PCSettingViewController.h"
#include "PCSettings.h"

#include <QCheckBox>
#include <QTest>

using namespace classicsettings;

namespace {

const QColor paneHighlight(21, 117, 152);

// Which pane views were told, in order, with the buttons' states they saw.
struct Heard
{
    QStringList views;
    QList<int> musicButnStates;
    QList<int> galleryButnStates;
};

class RecordingDelegate : public PCSettingViewControllerDeleagte, public PCMediaViewControllerDelegate
{
public:
    explicit RecordingDelegate(bool responds) : m_responds(responds) {}
    void settingFinished(QObject* sender) override { finished.append(sender); }
    bool respondsToSettingFinished() const override { return m_responds; }
    void mediaViewControllerActivate(PCMediaViewController* page) override { activated.append(page); }

    QList<QObject*> finished;
    QList<PCMediaViewController*> activated;

private:
    bool m_responds;
};

int highlightPixels(const QImage& shot, const QWidget* button)
{
    const QRect area(button->mapTo(button->window(), QPoint(0, 0)), button->size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(shot.pixelColor(x, y), paneHighlight, 30))
                ++count;
        }
    }
    return count;
}

} // namespace

class classicSettingsSettingPage : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        PCSettings::setUseGracenoteDatabase(true);
        page = OBLViewController::make<PCSettingViewController>();
        QWidget* view = page->view(); // the music pane opens on loading
        EXPECT_EQ(page->settingTab()->currentIndex(), PCSettingViewController::TabMusic);
        QObject::connect(page->musicSettingView(), &PCMusicSettingView::activated, view, [this] {
            heard.views << QStringLiteral("music");
            heard.musicButnStates << page->musicButn()->controlState();
        });
        QObject::connect(page->gallerySettingView(), &PCGallerySettingView::activated, view, [this] {
            heard.views << QStringLiteral("gallery");
            heard.galleryButnStates << page->galleryButn()->controlState();
        });
    }
    void TearDown() override
    {
        page.reset();
        OBLHomeTest::TearDown();
    }

    void expectOnlyOn(int tab)
    {
        const auto buttons = page->paneButtons();
        for (int index = 0; index < buttons.size(); ++index)
            EXPECT_EQ(buttons.at(index)->controlState(), index == tab ? 1 : 0) << "button of tab " << index;
        EXPECT_EQ(page->settingTab()->currentIndex(), tab);
    }

    std::shared_ptr<PCSettingViewController> page;
    Heard heard;
};

TEST_F(classicSettingsSettingPage, eachButtonAndEntryCodeOpensItsPaneAndTellsOnlyItsOwnView)
{
    using P = PCSettingViewController;
    struct Case
    {
        const char* name;
        std::function<void(P&)> open;
        int tab;
        const char* viewTold; // music or gallery; audio and ripper show by their check box
    };
    const Case cases[] = {
        {"photo button",
         [](P& p) {
             QTest::mouseClick(p.photoButn(), Qt::LeftButton, {}, p.photoButn()->titleRect().center().toPoint());
         },
         P::TabPhoto, nullptr},
        {"gallery", [](P& p) { p.gallery(); }, P::TabGallery, "gallery"},
        {"audio", [](P& p) { p.audio(); }, P::TabAudio, nullptr},
        {"video", [](P& p) { p.video(); }, P::TabVideo, nullptr},
        {"import", [](P& p) { p.import(); }, P::TabImport, nullptr},
        {"general", [](P& p) { p.general(); }, P::TabGeneral, nullptr},
        {"ripper", [](P& p) { p.ripper(); }, P::TabRipper, nullptr},
        {"music", [](P& p) { p.music(); }, P::TabMusic, "music"},
        {"entry 0: general", [](P& p) { p.enterSettings(0); }, P::TabGeneral, nullptr},
        {"entry 1: music", [](P& p) { p.enterSettings(1); }, P::TabMusic, "music"},
        {"entry 2: gallery", [](P& p) { p.enterSettings(2); }, P::TabGallery, "gallery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From another pane, with the identification boxes off again.
        page->video();
        page->audioSettingView()->gracenoteCheckBox()->setChecked(false);
        page->audioRipperSettingView()->gracenoteCheckBox()->setChecked(false);
        heard = {};
        c.open(*page);
        expectOnlyOn(c.tab);
        EXPECT_EQ(heard.views, c.viewTold ? QStringList{QLatin1String(c.viewTold)} : QStringList());
        // A pane action tells the view before its button turns on.
        for (int state : heard.musicButnStates + heard.galleryButnStates)
            EXPECT_EQ(state, 0);
        EXPECT_EQ(page->audioSettingView()->gracenoteCheckBox()->isChecked(), c.tab == P::TabAudio);
        EXPECT_EQ(page->audioRipperSettingView()->gracenoteCheckBox()->isChecked(), c.tab == P::TabRipper);
        EXPECT_EQ(page->titleButn()->controlState(), 1);
    }
    // An unknown entry code leaves the page as it is.
    page->photo();
    heard = {};
    page->enterSettings(3);
    expectOnlyOn(P::TabPhoto);
    EXPECT_TRUE(heard.views.isEmpty());
}

TEST_F(classicSettingsSettingPage, activatingComesBackToTheMusicPaneAndOkHandsBack)
{
    RecordingDelegate delegate(true);
    page->setMediaViewDelegate(&delegate);
    page->setSettingDelegate(&delegate);
    page->photo();
    page->activate();
    EXPECT_TRUE(page->isActive());
    EXPECT_EQ(delegate.activated, QList<PCMediaViewController*>{page.get()});
    expectOnlyOn(PCSettingViewController::TabMusic);
    // Told last, once its button is on.
    EXPECT_EQ(heard.views, QStringList{QStringLiteral("music")});
    EXPECT_EQ(heard.musicButnStates, QList<int>{1});

    QTest::mouseClick(page->okButn(), Qt::LeftButton);
    EXPECT_EQ(delegate.finished, QList<QObject*>{page.get()});
    RecordingDelegate deaf(false);
    page->setSettingDelegate(&deaf);
    page->ok();
    EXPECT_TRUE(deaf.finished.isEmpty());
    page->setSettingDelegate(nullptr);
    page->ok(); // nobody to tell
    EXPECT_EQ(delegate.finished.size(), 1);

    EXPECT_FALSE(page->acceptDrop());
    page->updateBackState(1);
    EXPECT_EQ(page->activateStatus(), 1);
    page->setMediaViewDelegate(nullptr);
}

TEST_F(classicSettingsSettingPage, theOpenPanesButtonIsDrawnInTheHighlightOnAWhiteColumn)
{
    QWidget* view = page->view();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(page->okButn()->attributedTitle().text, text("OK"));
    EXPECT_EQ(page->titleButn()->attributedTitle().text, text("SETTINGS"));
    EXPECT_EQ(page->musicButn()->attributedTitle().text, text("SETTING_MUSICLIBRARY"));
    QImage shot = view->grab().toImage();
    keepScreenshot(shot, QStringLiteral("classic_settings_page.png"));
    const QPoint column = page->groupView()->geometry().bottomLeft() + QPoint(4, -4);
    EXPECT_EQ(shot.pixelColor(column), QColor(Qt::white));
    EXPECT_GT(highlightPixels(shot, page->musicButn()), 10);
    EXPECT_EQ(highlightPixels(shot, page->photoButn()), 0);

    QTest::mouseClick(page->photoButn(), Qt::LeftButton, {}, page->photoButn()->titleRect().center().toPoint());
    shot = view->grab().toImage();
    EXPECT_EQ(highlightPixels(shot, page->musicButn()), 0);
    EXPECT_GT(highlightPixels(shot, page->photoButn()), 10);
}
