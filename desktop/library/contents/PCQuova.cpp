#include "PCQuova.h"

#include "PCGalleryNameScan.h"

bool PCQuova::matchesQuova(const QString& name)
{
    return !name.isNull() && PCGalleryNameScan::oldQuovaAny(name);
}

bool PCQuova::matchesQuovaShot(const QString& name)
{
    return !name.isNull() && PCGalleryNameScan::oldQuovaShot(name);
}

bool PCQuova::matchesQuovaVideo(const QString& name)
{
    return !name.isNull() && PCGalleryNameScan::oldQuovaVideo(name);
}

bool PCQuova::matchesNewQuova(const QString& name)
{
    return !name.isNull() && PCGalleryNameScan::newQuova(name);
}

bool PCQuova::isQuovaFile(const QString& name, bool* isShot)
{
    if (isShot)
        *isShot = false;
    if (name.isNull())
        return false;
    if (!PCGalleryNameScan::oldQuovaNumbered(name) && !matchesQuovaVideo(name))
        return false;
    if (isShot)
        *isShot = matchesQuovaShot(name);
    return true;
}

bool PCQuova::isNewQuovaFile(const QString& name, bool* isShot, bool* isVideo)
{
    if (!matchesNewQuova(name))
        return false;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QStringView extension =
        dot < 0 || name.indexOf(u'/', dot) >= 0 ? QStringView() : QStringView(name).mid(dot + 1);
    if (isShot)
        *isShot = extension == QLatin1String("jpg");
    if (isVideo)
        *isVideo = extension == QLatin1String("mp4");
    return true;
}

QString PCQuova::quovaName(const QString& name)
{
    const qsizetype at = name.indexOf(QLatin1String("_QUOVA"), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : name.left(at);
}

QString PCQuova::getNewQuovaName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}
