#pragma once
// The page of one album or event in the older window tree: the group's
// photos and videos. The gallery's album and time pages open it from a
// group and hear from it when an item is opened or its list runs empty.
#include "PCGalleryContent.h"
#include "PCGroupContent.h"
#include "PCMediaViewController.h"

#include <memory>

class PCGallerySlideshow;

class PCContentsViewController;

// Every call is optional. Not retained by the page.
class PCContentsViewControllerDelegate
{
public:
    virtual ~PCContentsViewControllerDelegate() = default;
    virtual void contentsBrowserViewExpand(PCContentsViewController*, const PCGalleryContentList&, qsizetype) {}
    virtual void showViewGroupController() {}
    virtual void UpdateState(int) {}
};

class PCContentsViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCContentsViewController();
    ~PCContentsViewController() override;

    static QString nibName() { return QStringLiteral("PCContentsViewController"); }

    PCContentsViewControllerDelegate* contentsDelegate() const { return m_contentsDelegate; }
    void setContentsDelegate(PCContentsViewControllerDelegate* delegate) { m_contentsDelegate = delegate; }
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    const PCGalleryContentList& contentsArray() const { return m_contentsArray; }
    const PCGalleryContentList& selectedContents() const { return m_selectedContents; }
    void setSelectedContents(PCGalleryContentList contents) { m_selectedContents = std::move(contents); }

    // Below 2 not loaded (the next activation loads), 2 loaded, 3 on-phone
    // states to refresh.
    int contentType() const { return m_contentType; }
    void setContentType(int type) { m_contentType = type; }
    void updateContentType(int type) { m_contentType = type; }

    // Reads the group's items again: an album's or an event's members.
    void loadGroupContents();
    void activate() override;
    // The shared slideshow over the page's photos.
    void slideshow();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCContentsViewControllerDelegate* m_contentsDelegate = nullptr;
    PCGroupContentPtr m_groupContent;
    PCGalleryContentList m_contentsArray;
    PCGalleryContentList m_selectedContents;
    int m_contentType = 0;
    std::unique_ptr<PCGallerySlideshow> m_slideshow;
};
