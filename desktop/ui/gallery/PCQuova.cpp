#include "PCQuova.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QRegularExpression quovaExpression(const char* pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

bool PCQuova::isQuovaFile(const QString& name, bool* isShot)
{
    if (isShot)
        *isShot = false;
    if (name.isNull())
        return false;
    static const QRegularExpression numbered = quovaExpression("(^IMAG[A-Za-z0-9_]{1,}_QUOVA[0-9]{1,}.*?)");
    static const QRegularExpression video = quovaExpression("(^IMAG[A-Za-z0-9_]{1,}_QUOVAVIDEO.*?)");
    static const QRegularExpression shot = quovaExpression("(^IMAG[A-Za-z0-9_]{1,}_QUOVA[0-9]{1,}_SHOT.*?)");
    if (!numbered.match(name).hasMatch() && !video.match(name).hasMatch())
        return false;
    if (isShot)
        *isShot = shot.match(name).hasMatch();
    return true;
}

bool PCQuova::isNewQuovaFile(const QString& name, bool* isShot, bool* isVideo)
{
    static const QRegularExpression newForm = quovaExpression("(^QUOVA_[0-9]{1,}.*?)");
    if (name.isNull() || !newForm.match(name).hasMatch())
        return false;
    const QString extension = QFileInfo(name).suffix();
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
