#pragma once
// The Music page's library mode: the library as tiles (the browse page) or
// as the song table, switched by the page's list and grid boxes, every
// switch one Back step; a placeholder with an import button covers both
// while the library holds no song.
//
// Main thread only.
#include "PCMediaEmptyViewController.h"
#include "PCMediaViewController.h"

#include <QPointer>

#include <memory>

class PCMediaEmptyLibraryViewController;
class PCMusicLibraryViewController;
class PCMusicSheetViewController;

class PCMusicLibraryDisplayViewController : public PCMediaViewController,
                                            public PCMediaViewControllerDelegate,
                                            public PCMediaImportDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicLibraryDisplayViewController";

    // Display modes.
    enum : qint64 { sheetMode = 0, tileMode = 1 };

    PCMusicLibraryDisplayViewController();
    ~PCMusicLibraryDisplayViewController() override;

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    PCMusicLibraryViewController* songsLibraryViewController() const { return m_songsLibraryViewController.get(); }
    PCMusicSheetViewController* songsSheetViewController() const { return m_songsSheetViewController.get(); }
    PCMediaEmptyLibraryViewController* noMusicViewController() const { return m_noMusicViewController.get(); }
    qint64 lastMusicLibraryViewSelectGroupType() const { return m_lastMusicLibraryViewSelectGroupType; }

    void activate() override;
    void activateLastSelectedViewController() override;
    void deactivate() override;
    bool acceptDrop() override { return true; }
    void updateBackState(int status) override;
    void restore();
    void swithDisplayMode(qint64 mode);
    void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden);
    void showViewController(PCMediaViewController* page);
    // The placeholder follows whether the library holds a song.
    void updateMusicLibrary();

    // Forwarding to the page in front.
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void setFocus() override;
    void playMedia() override;
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& status) override;
    void updateWholeMapStatus() override;
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;
    void importSetting() override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureLibraryPage(bool startHidden);
    void ensureSheet();
    void adopt(PCMediaViewController& page);
    bool placeholderActive() const;

    std::shared_ptr<PCMediaEmptyLibraryViewController> m_noMusicViewController;
    std::shared_ptr<PCMusicSheetViewController> m_songsSheetViewController;
    std::shared_ptr<PCMusicLibraryViewController> m_songsLibraryViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    qint64 m_lastMusicLibraryViewSelectGroupType = sheetMode;
    quint64 m_emptyObserver = 0;
    bool m_hiddenUnderPlaceholder = false;
};
