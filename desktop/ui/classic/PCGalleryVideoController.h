#pragma once
// The older window tree's video page: one library video playing inside the
// gallery.
#include "PCGalleryContent.h"
#include "PCMediaViewController.h"

#include <QPointer>

class PCGalleryVideoController;
class QObject;

// Every call is optional. Not retained by the page.
class PCGalleryVideoControllerDelegate
{
public:
    virtual ~PCGalleryVideoControllerDelegate() = default;
    virtual void videoFinishPlaying(PCGalleryVideoController*) {}
    virtual void enterFullScreenMode(QObject*) {}
    virtual void exitFullScreenMode(QObject*) {}
};

class PCGalleryVideoController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCGalleryVideoController();
    ~PCGalleryVideoController() override;

    static QString nibName() { return QStringLiteral("PCGalleryVideoController"); }

    PCGalleryVideoControllerDelegate* videoControllerDelegate() const { return m_videoControllerDelegate; }
    void setVideoControllerDelegate(PCGalleryVideoControllerDelegate* delegate)
    {
        m_videoControllerDelegate = delegate;
    }
    void loadContents(PCGalleryContentList contents, qsizetype index);
    const PCGalleryContentList& contents() const { return m_contents; }
    qsizetype index() const { return m_index; }
    void stopPlayMedia() override {}
    // The player's controls the window's toolbar shows in video mode; none
    // until the page has a player.
    OBLViewController* videoControlViewController() const { return m_videoControlViewController; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCGalleryVideoControllerDelegate* m_videoControllerDelegate = nullptr;
    PCGalleryContentList m_contents;
    qsizetype m_index = -1;
    QPointer<OBLViewController> m_videoControlViewController;
};
