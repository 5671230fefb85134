#pragma once
// The older window tree's settings page: a title, a column of eight pane
// buttons, one pane per button in a tab view, and OK, which hands control
// back to the setting delegate (the root window). The page only switches
// between the panes; their controls live in the pane views. It always opens
// on the music pane and refuses file drops.
#include "PCMediaViewController.h"

#include "PCAudioSettingView.h"
#include "PCBackgroundView.h"
#include "PCCDRipperSettingView.h"
#include "PCGallerySettingView.h"
#include "PCTitleButton.h"
#include "PCMusicSettingView.h"
#include "PCStdButton.h"

#include <QPointer>
#include <QStackedWidget>

class PCSettingViewControllerDeleagte
{
public:
    virtual ~PCSettingViewControllerDeleagte() = default;
    // The page's OK button.
    virtual void settingFinished(QObject* sender) { (void)sender; }
    // A delegate that does not take settingFinished answers false.
    virtual bool respondsToSettingFinished() const { return true; }
};

class PCSettingViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    // Tab indices of the panes.
    enum : int {
        TabMusic = 0,
        TabGallery = 1,
        TabAudio = 2,
        TabPhoto = 3,
        TabVideo = 4,
        TabImport = 5,
        TabGeneral = 6,
        TabRipper = 7,
    };
    // The interface file's name, which the root window passes.
    static constexpr const char* nibName = "PCSettingViewController";

    PCSettingViewController();
    explicit PCSettingViewController(const QString& nibName);
    ~PCSettingViewController() override;

    // Not owned.
    PCSettingViewControllerDeleagte* settingDelegate() const { return m_settingDelegate; }
    void setSettingDelegate(PCSettingViewControllerDeleagte* delegate) { m_settingDelegate = delegate; }
    // Opens the page on one of its panes: 0 general, 1 music, 2 gallery;
    // other codes leave the page as it is.
    virtual void enterSettings(int item);

    // Base activation, then the music pane.
    void activate() override;
    bool acceptDrop() override { return false; }
    void updateBackState(int status) override;

    // The buttons' actions (main thread, once the view is loaded).
    void music(QObject* sender = nullptr);
    void gallery(QObject* sender = nullptr);
    void audio(QObject* sender = nullptr);
    void photo(QObject* sender = nullptr);
    void video(QObject* sender = nullptr);
    void import(QObject* sender = nullptr);
    void general(QObject* sender = nullptr);
    void ripper(QObject* sender = nullptr);
    void title(QObject* sender = nullptr);
    void ok(QObject* sender = nullptr);

    // The interface file's outlets, once the view is loaded.
    PCStdButton* okButn() const { return m_okButn; }
    PCBackgroundView* groupView() const { return m_groupView; }
    PCTitleButton* titleButn() const { return m_titleButn; }
    PCTitleButton* generalButn() const { return m_generalButn; }
    PCTitleButton* galleryButn() const { return m_galleryButn; }
    PCTitleButton* musicButn() const { return m_musicButn; }
    PCTitleButton* photoButn() const { return m_photoButn; }
    PCTitleButton* videoButn() const { return m_videoButn; }
    PCTitleButton* importButn() const { return m_importButn; }
    PCTitleButton* audioButn() const { return m_audioButn; }
    PCTitleButton* ripperButn() const { return m_ripperButn; }
    PCGallerySettingView* gallerySettingView() const { return m_gallerySettingView; }
    PCMusicSettingView* musicSettingView() const { return m_musicSettingView; }
    PCAudioSettingView* audioSettingView() const { return m_audioSettingView; }
    PCCDRipperSettingView* audioRipperSettingView() const { return m_audioRipperSettingView; }
    QStackedWidget* settingTab() const { return m_settingTab; }
    // The pane buttons in tab order.
    QList<PCTitleButton*> paneButtons() const;

protected:
    std::unique_ptr<QWidget> loadView() override;
    // Opens the music pane.
    void viewDidLoad() override;

private:
    // The pane's button on, every other off, the pane's tab selected; a pane
    // with a view of its own is told before or after.
    void openPane(int tab, bool activateLast);
    void activatePaneView(int tab);

    QString m_nibName;
    PCSettingViewControllerDeleagte* m_settingDelegate = nullptr;
    QPointer<PCStdButton> m_okButn;
    QPointer<PCBackgroundView> m_groupView;
    QPointer<PCTitleButton> m_titleButn;
    QPointer<PCTitleButton> m_generalButn;
    QPointer<PCTitleButton> m_galleryButn;
    QPointer<PCTitleButton> m_musicButn;
    QPointer<PCTitleButton> m_photoButn;
    QPointer<PCTitleButton> m_videoButn;
    QPointer<PCTitleButton> m_importButn;
    QPointer<PCTitleButton> m_audioButn;
    QPointer<PCTitleButton> m_ripperButn;
    QPointer<PCGallerySettingView> m_gallerySettingView;
    QPointer<PCMusicSettingView> m_musicSettingView;
    QPointer<PCAudioSettingView> m_audioSettingView;
    QPointer<PCCDRipperSettingView> m_audioRipperSettingView;
    QPointer<QStackedWidget> m_settingTab;
};
