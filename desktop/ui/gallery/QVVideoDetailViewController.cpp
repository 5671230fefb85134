#include "QVVideoDetailViewController.h"

void QVVideoDetailViewController::loadContents(const QList<std::shared_ptr<PCGalleryContent>>& contents, int)
{
    m_contents = contents;
}

void QVVideoDetailViewController::exitFullScreenWhenVideoPlaying()
{
    ++m_fullScreenExits;
}
