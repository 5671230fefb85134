#pragma once
// The one base of the older window's music detail pages (an album, an album
// within a genre, an artist): a header with the group's picture, title and
// descriptor lines, three detail lines, a sort button and the group's phone
// indicator, above a song list. The base keeps what every page shares (the
// song list's array controller, the group, the sort code, one song
// collection per group type) and sends or removes the whole group from the
// indicator; loading, sorting and searching belong to the subclasses.
//
// Main thread only.
#include "PCGroupContent.h"
#include "PCMediaOperation.h"
#include "PCMediaViewController.h"
#include "PCMusicContent.h"
#include "PCPopupMenuButton.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

class PCEditViewController;
class PCMusicSongsArrayController;

class PCMusicDetailViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicDetailViewController";
    // No sort chosen yet.
    static constexpr qint64 noOrderType = 9;
    static constexpr int headerHeight = 150;

    PCMusicDetailViewController();
    ~PCMusicDetailViewController() override;

    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    qint64 groupOrderType() const { return m_groupOrderType; }
    void setGroupOrderType(qint64 orderType) { m_groupOrderType = orderType; }

    void updateBackState(int state) override { setActivateStatus(state); }
    // Both start and end with an empty list selection.
    void activate() override;
    void deactivate() override;

    // Subclass hooks.
    virtual void clearSelection() {}
    // Applies groupOrderType.
    virtual void orderGroup() {}
    // Shows groupContent.
    virtual void loadGroup() {}

    // The songs of the group type's collection whose on-phone state is
    // status, in collection order; a type without a collection has none.
    PCMusicContentList getUpdateArray(int status) const;
    // The group indicator: sends the songs not on the phone while some are
    // missing there, removes them all while all are there.
    void indicatorAction();

    // --- What is shown -----------------------------------------------------------
    PCMusicSongsArrayController* musicArrayController() const { return m_musicArrayController.get(); }
    const PCMusicContentList& albumMusicContents() const { return m_albumMusicContents; }
    const PCMusicContentList& artistMusicContents() const { return m_artistMusicContents; }
    const PCMusicContentList& genreMusicContents() const { return m_genreMusicContents; }
    const PCMusicContentList& playlistMusicContents() const { return m_playlistMusicContents; }
    QLabel* detailImageView() const { return m_detailImageView; }
    QWidget* titleView() const { return m_titleView; }
    QWidget* descriptorView() const { return m_descriptorView; }
    QWidget* listView() const { return m_listView; }
    PCPopupMenuButton* orderButn() const { return m_orderButn; }
    QLabel* detailField_1() const { return m_detailField_1; }
    QLabel* detailField_2() const { return m_detailField_2; }
    QLabel* playsField() const { return m_playsField; }
    QPushButton* phoneIndicatorButn() const { return m_phoneIndicatorButn; }
    PCEditViewController* titleEditViewController() const { return m_titleEditViewController.get(); }
    PCEditViewController* descriptorEditViewController() const { return m_descriptorEditViewController.get(); }

protected:
    // The header; the detail lines start hidden. Subclasses build the rest
    // in viewDidLoad, which follows.
    std::unique_ptr<QWidget> loadView() final;
    // Places a non-editable editor filling container.
    std::unique_ptr<PCEditViewController> makeEditor(QWidget* container);
    // Pictures the group's on-phone state on the indicator.
    void refreshPhoneIndicator();

    std::unique_ptr<PCMusicSongsArrayController> m_musicArrayController;
    PCGroupContentPtr m_groupContent;
    qint64 m_groupOrderType = noOrderType;
    PCMusicContentList m_albumMusicContents;
    PCMusicContentList m_artistMusicContents;
    PCMusicContentList m_genreMusicContents;
    PCMusicContentList m_playlistMusicContents;
    std::unique_ptr<PCEditViewController> m_titleEditViewController;
    std::unique_ptr<PCEditViewController> m_descriptorEditViewController;

    QPointer<QLabel> m_detailImageView;
    QPointer<QWidget> m_titleView;
    QPointer<QWidget> m_descriptorView;
    QPointer<QWidget> m_externalView;
    QPointer<QWidget> m_listView;
    QPointer<PCPopupMenuButton> m_orderButn;
    QPointer<QLabel> m_detailField_1;
    QPointer<QLabel> m_detailField_2;
    QPointer<QLabel> m_playsField;
    QPointer<QPushButton> m_phoneIndicatorButn;

private:
    void layoutHeader();
};
