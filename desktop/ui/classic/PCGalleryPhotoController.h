#pragma once
// The older window tree's photo viewer page: one photo of a list with its
// neighbours. The album and time pages hand it the list and the group.
#include "PCGalleryContent.h"
#include "PCGroupContent.h"
#include "PCMediaViewController.h"

#include <memory>

class PCGallerySlideshow;

// The photo viewer's calls to its owner; none yet. Not retained.
class PCGalleryPhotoControllerDelegate
{
public:
    virtual ~PCGalleryPhotoControllerDelegate() = default;
};

class PCGalleryPhotoController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCGalleryPhotoController();
    ~PCGalleryPhotoController() override;

    static QString nibName() { return QStringLiteral("PCGalleryPhotoController"); }

    const QString& superClassName() const { return m_superClassName; }
    void setSuperClassName(QString name) { m_superClassName = std::move(name); }
    PCGalleryPhotoControllerDelegate* photoDelegate() const { return m_photoDelegate; }
    void setPhotoDelegate(PCGalleryPhotoControllerDelegate* delegate) { m_photoDelegate = delegate; }

    void loadContents(PCGalleryContentList contents, qsizetype index);
    void updateContents(PCGalleryContentList contents) { m_contents = std::move(contents); }
    const PCGalleryContentList& contents() const { return m_contents; }
    qsizetype index() const { return m_index; }
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    // As the contents page's: below 2 not loaded, 2 loaded, 3 states stale.
    int contentType() const { return m_contentType; }
    void setContentType(int type) { m_contentType = type; }
    // The shared slideshow over the page's photos.
    void slideshow();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QString m_superClassName;
    PCGalleryPhotoControllerDelegate* m_photoDelegate = nullptr;
    PCGalleryContentList m_contents;
    qsizetype m_index = -1;
    PCGroupContentPtr m_groupContent;
    int m_contentType = 0;
    std::unique_ptr<PCGallerySlideshow> m_slideshow;
};
