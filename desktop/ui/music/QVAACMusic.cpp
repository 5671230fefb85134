#include "QVAACMusic.h"

#include "PCMediaOperation.h"

#include <QFileInfo>

bool QVAACMusic::checkAACMusic(const QList<PCMusicContentPtr>& musics)
{
    for (const PCMusicContentPtr& music : musics) {
        if (!music || music->isEmpty())
            continue;
        if (QFileInfo(music->musicPath()).suffix().toLower() != QLatin1String("aac"))
            return false;
    }
    return true;
}

bool QVAACMusic::checkGroupAACMusic(const QVariantList& groups)
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const QStringList aac{QStringLiteral("aac")};
    for (const QVariant& group : groups) {
        if (!operation->checkGroupsContentsType({group}, aac))
            return false;
    }
    return true;
}
