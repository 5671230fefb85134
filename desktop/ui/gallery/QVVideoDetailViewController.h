#pragma once
// The video detail page: one movie played in the centre.
#include "OBLViewController.h"

#include <QList>

#include <memory>

class PCGalleryContent;

class QVVideoDetailViewController : public OBLViewController
{
    Q_OBJECT
public:
    // Main thread: the movies to play and the one shown first.
    virtual void loadContents(const QList<std::shared_ptr<PCGalleryContent>>& contents, int index);
    QList<std::shared_ptr<PCGalleryContent>> contents() const { return m_contents; }
    // A phone mounted while a video plays full screen.
    virtual void exitFullScreenWhenVideoPlaying();
    int fullScreenExits() const { return m_fullScreenExits; }

private:
    QList<std::shared_ptr<PCGalleryContent>> m_contents;
    int m_fullScreenExits = 0;
};
