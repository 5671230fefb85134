// The older settings page's audio pane offscreen: the check box follows and
// stores the music-identification setting; the web page's button is off
// without an address and opens the stored one through the presenter.
#include "OBLLocalization.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCAudioSettingView.h"
#include "PCSettings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>

class classicVideoAudioSettingPane : public OBLHomeTest
{
};

TEST_F(classicVideoAudioSettingPane, theCheckBoxStoresTheSettingAndTheButtonOpensTheStoredPage)
{
    const auto presenter = OBLScriptedPresenter::install();
    PCAudioSettingView pane;
    pane.resize(300, 120);
    EXPECT_EQ(pane.gracenoteCheckBox()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_AMD_USE_GN")));
    EXPECT_EQ(pane.gracenoteButton()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_AMD_GN")));
    // Never stored: on.
    EXPECT_TRUE(pane.gracenoteCheckBox()->isChecked());

    QTest::mouseClick(pane.gracenoteCheckBox(), Qt::LeftButton, {}, QPoint(6, pane.gracenoteCheckBox()->height() / 2));
    EXPECT_FALSE(pane.gracenoteCheckBox()->isChecked());
    EXPECT_FALSE(PCSettings::useGracenoteDatabase());
    PCSettings::setUseGracenoteDatabase(true);
    pane.activate();
    EXPECT_TRUE(pane.gracenoteCheckBox()->isChecked());

    struct Case
    {
        const char* address;
        bool enabled;
        bool opened;
    };
    const Case cases[] = {
        {"", false, false},
        {"https://www.gracenote.com/", true, true},
        {"file:///etc/passwd", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        PCSettings::setGracenoteWebPage(QString::fromLatin1(c.address));
        pane.activate();
        EXPECT_EQ(pane.gracenoteButton()->isEnabled(), c.enabled);
        const std::size_t before = presenter->requests().size();
        pane.gracenote();
        ASSERT_EQ(presenter->requests().size(), before + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(presenter->requests().back().kind, OBLScriptedPresenter::Request::Kind::Url);
            EXPECT_EQ(presenter->requests().back().key, QString::fromLatin1(c.address));
        }
    }
}
