#include "QVNaviMusicController.h"

QVNaviMusicController::QVNaviMusicController()
{
    setViewName(QStringLiteral("NaviMusic"));
    setShowSearch(true);
    initOutlineNodes();
}

bool QVNaviMusicController::setViewPath()
{
    QVNaviViewController::setViewPath();
    return true;
}

bool QVNaviMusicController::isExistInNaviMusicControllerUnderThisComputer(const std::any& object) const
{
    const QString* id = std::any_cast<QString>(&object);
    const QVOutlineBaseNodePtr mac = objectAtViewPaths({QStringLiteral("NAVI_NODEID_MUSIC_MAC")});
    if (!id || !mac)
        return false;
    const QVOutlineBaseNodeList rows = mac->children();
    return std::any_of(rows.cbegin(), rows.cend(), [id](const QVOutlineBaseNodePtr& row) { return row->nodeId() == *id; });
}

