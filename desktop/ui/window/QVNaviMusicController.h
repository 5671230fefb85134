#pragma once
// The music area's navigation in the left column. Its tree comes with the
// music area's own pages; until then it is empty and takes every view path.
#include "QVNaviViewController.h"

class QVNaviMusicController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVNaviMusicController();

    bool setViewPath() override;
    // Whether a row under "this computer" has that identifier (the object
    // of an added-to-playlist notification: a playlist ID).
    bool isExistInNaviMusicControllerUnderThisComputer(const std::any& object) const;
};
