#include "PCQuova.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool quovaMatches(const QRegularExpression& expression, const QString& name)
{
    return !name.isNull() && expression.match(name).hasMatch();
}

QRegularExpression quovaExpression(const char* pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

bool PCQuova::matchesQuova(const QString& name)
{
    static const QRegularExpression expression = quovaExpression("(IMAG[A-Za-z0-9_]{1,}_QUOVA[A-Za-z0-9_]{1,}.*?)");
    return quovaMatches(expression, name);
}

bool PCQuova::matchesQuovaShot(const QString& name)
{
    static const QRegularExpression expression = quovaExpression("(IMAG[A-Za-z0-9_]{1,}_QUOVA[0-9]{1,}_SHOT.*?)");
    return quovaMatches(expression, name);
}

bool PCQuova::matchesQuovaVideo(const QString& name)
{
    static const QRegularExpression expression = quovaExpression("(IMAG[A-Za-z0-9_]{1,}_QUOVAVIDEO.*?)");
    return quovaMatches(expression, name);
}

bool PCQuova::matchesNewQuova(const QString& name)
{
    static const QRegularExpression expression = quovaExpression("(QUOVA_[0-9]{1,}.*?)");
    return quovaMatches(expression, name);
}

bool PCQuova::isQuovaFile(const QString& name, bool* isShot)
{
    if (isShot)
        *isShot = false;
    if (name.isNull())
        return false;
    static const QRegularExpression numbered = quovaExpression("(IMAG[A-Za-z0-9_]{1,}_QUOVA[0-9]{1,}.*?)");
    if (!quovaMatches(numbered, name) && !matchesQuovaVideo(name))
        return false;
    if (isShot)
        *isShot = matchesQuovaShot(name);
    return true;
}

bool PCQuova::isNewQuovaFile(const QString& name, bool* isShot, bool* isVideo)
{
    if (!matchesNewQuova(name))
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
