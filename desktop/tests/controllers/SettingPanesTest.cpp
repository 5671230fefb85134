// Settings panes show and store the user defaults: the duration as item
// duration - 1, the ratio as its item's index, folders only when the panel
// was not cancelled. Empty views show the texts set before they loaded and
// never show a wizard button that is switched off.
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCBackgroundTextField.h"
#include "PCComboButton.h"
#include "PCGeneralSettingView.h"
#include "PCGenerallyButton.h"
#include "PCImportSettingView.h"
#include "PCIndexedFolderItem.h"
#include "PCWizardHoverView.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCPhotoSettingView.h"
#include "PCSettings.h"
#include "PCStdCheckBox.h"
#include "PCVideoSettingView.h"

#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>

#include <gtest/gtest.h>

TEST(controllersSettingPanes, controlsShowAndStoreTheSettings)
{
    OBLTemporaryHome home;
    PCSettings::setSlideshowDuration(1);
    PCSettings::setVideoPlaybackRatio(0);
    PCSettings::setShowWizard(false);
    {
        PCPhotoSettingView photo;
        EXPECT_EQ(photo.durationComboBox()->currentIndex(), 0);
        EXPECT_FALSE(photo.durationComboBox()->isEditable());
        photo.durationComboBox()->setCurrentIndex(2);
        photo.effectDuration();
        EXPECT_EQ(PCSettings::slideshowDuration(), 3);
        photo.enableEffectButn()->setState(1);
        photo.enableEffect();
        EXPECT_TRUE(PCSettings::isEnbaleSlideshowEffect());
    }
    {
        PCVideoSettingView video;
        EXPECT_EQ(video.ratioComboButn()->numberOfItems(), 2);
        EXPECT_EQ(video.ratioComboButn()->indexOfSelectedItem(), 0);
        video.ratioComboButn()->selectItemAtIndex(1);
        video.ratio();
        EXPECT_EQ(PCSettings::videoPlaybackRatio(), 1); // the second item stores 1, not 3
        video.fullscreenChck()->setState(1);
        video.fullscreen();
        EXPECT_TRUE(PCSettings::videoFullscreen());
    }
    {
        PCGeneralSettingView general;
        EXPECT_EQ(general.showWizardChck()->state(), 0);
        general.showWizardChck()->setState(1);
        general.showWizard();
        EXPECT_TRUE(PCSettings::isShowWizard());
    }
    {
        PCImportSettingView import;
        EXPECT_EQ(import.importCombox()->count(), 3);
        import.importCombox()->setCurrentIndex(2);
        import.createMethod();
        EXPECT_EQ(PCSettings::importCreateMethod(), 2);
    }
}

TEST(controllersSettingPanes, importFoldersChangeOnlyWhenChosen)
{
    OBLTemporaryHome home;
    auto presenter = OBLScriptedPresenter::install();
    const QString before = home.path() + QStringLiteral("/Songs");
    const QString chosen = home.path() + QStringLiteral("/Imports");
    QDir().mkpath(before);
    QDir().mkpath(chosen);
    PCSettings::setMusicImportPath(before);
    PCImportSettingView import;
    EXPECT_EQ(import.musicPathField()->text(), before);

    presenter->answerPanel(QStringLiteral("PCImportSettingView.music"), {}); // cancelled
    import.musicBrowse();
    EXPECT_EQ(PCSettings::musicImportPath(), before);
    EXPECT_EQ(import.musicPathField()->text(), before);

    presenter->answerPanel(QStringLiteral("PCImportSettingView.gallery"), {chosen});
    import.galleryBrowse();
    EXPECT_EQ(PCSettings::galleryImportPath(), chosen);
    EXPECT_EQ(import.galleryPathField()->text(), chosen);
}

TEST(controllersSettingPanes, emptyViewsShowEarlierTextsAndHideAnUnwantedWizard)
{
    class Importer : public PCMediaImportDelegate
    {
    public:
        void importSetting() override { ++imports; }
        int imports = 0;
    };
    for (const bool wizard : {false, true}) {
        auto empty = OBLViewController::make<PCMediaEmptyLibraryViewController>();
        Importer importer;
        empty->setImportDelegate(&importer);
        empty->setEmptyDescriptor(QStringLiteral("No music"));
        empty->setEmptyTotor(QStringLiteral("Import some"));
        empty->setEmptyWizard(QStringLiteral("Add music"));
        empty->setShowEmptyWizard(wizard);
        empty->view();
        EXPECT_EQ(empty->emptyDescriptorFiled()->text(), QStringLiteral("No music"));
        EXPECT_EQ(empty->emptyTotorField()->text(), QStringLiteral("Import some"));
        EXPECT_EQ(empty->emptyWizardButn()->isHidden(), !wizard) << wizard;
        empty->setEmptyDescriptor(QString()); // none keeps the text shown
        EXPECT_EQ(empty->emptyDescriptorFiled()->text(), QStringLiteral("No music"));
        empty->emptyWizardButn()->click();
        EXPECT_EQ(importer.imports, 1);
    }
}

TEST(controllersSettingPanes, folderItemAndWizardHoverViewDrawTheirStates)
{
    PCIndexedFolderItem item;
    item.resize(200, 30);
    item.setSelected(true); // represents nothing: stays as it is
    EXPECT_FALSE(item.isSelected());
    item.setRepresentedObject(QStringLiteral("/home/user/Music"));
    EXPECT_EQ(item.folderField()->palette().color(QPalette::WindowText), QColor(Qt::black));
    item.setSelected(true);
    EXPECT_EQ(item.folderField()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_NE(item.grab().toImage().pixelColor(QPoint(2, 2)), QColor(Qt::white));
    item.setSelected(false);
    EXPECT_EQ(item.grab().toImage().pixelColor(QPoint(2, 2)), QColor(Qt::white));

    PCWizardHoverView hover;
    hover.resize(40, 40);
    EXPECT_EQ(hover.grab().toImage().pixelColor(QPoint(20, 20)), QColor(Qt::white));
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QCoreApplication::sendEvent(&hover, &enter);
    ASSERT_TRUE(hover.isInside());
    EXPECT_EQ(hover.grab().toImage().pixelColor(QPoint(20, 20)), QColor(240, 240, 240));
}
