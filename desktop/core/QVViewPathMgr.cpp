#include "QVViewPathMgr.h"

#include "HubrixNotifications.h"
#include "NSString_Utility.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "QVShellDelegate.h"

#include <limits>

namespace {

const QString level0Marker = QStringLiteral("QVVP_L0");
const QString level1Marker = QStringLiteral("QVVP_L1");
const QString level2Marker = QStringLiteral("QVVP_L2");
const QString emptyValue = QStringLiteral("QVVP_EmptyString");
const QString markers[3] = {level0Marker, level1Marker, level2Marker};

int markerLevel(const QString& component)
{
    for (int level = 0; level < 3; ++level) {
        if (component == markers[level])
            return level;
    }
    return -1;
}

// The escape table: the comma is written "%82" (row 1); its standard
// form "%2C" (row 11) only serves reading. The percent sign stays as it is.
const char* const originalCharacters[] = {",", ";", "/", "?", ":", "@", "&", "=", "+", "$", ",",
                                          "[", "]", "#", "!", "'", "(", ")", "*", " ", "\""};
const char* const extendedCharacters[] = {"%82", "%3B", "%2F", "%3F", "%3A", "%40", "%26",
                                          "%3D", "%2B", "%24", "%2C", "%5B", "%5D", "%23",
                                          "%21", "%27", "%28", "%29", "%2A", "%20", "%22"};

void post(const char* name)
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(name));
}

} // namespace

const QString QVViewPathMgr::defaultViewPath = QStringLiteral("QVVP_L0,2,nil");

QVViewPathMgr::QVViewPathMgr()
{
    for (std::size_t row = 0; row < std::size(originalCharacters); ++row) {
        m_originalURLCharAry.append(QString::fromLatin1(originalCharacters[row]));
        m_extendedURLCharAry.append(QString::fromLatin1(extendedCharacters[row]));
    }
}

QVViewPathMgr::~QVViewPathMgr()
{
    close();
}

std::shared_ptr<QVViewPathMgr> QVViewPathMgr::sharedQVViewPathMgr()
{
    return OBLSingleton<QVViewPathMgr>::instance();
}

QString QVViewPathMgr::convertToViewPathValue(const QString& value) const
{
    const std::scoped_lock lock(m_mutex);
    if (m_originalURLCharAry.isEmpty())
        return {};
    QString escaped = value;
    for (qsizetype row = 0; row < m_originalURLCharAry.size(); ++row)
        escaped.replace(m_originalURLCharAry.at(row), m_extendedURLCharAry.at(row));
    return escaped;
}

QString QVViewPathMgr::convertFromViewPathValue(const QString& value) const
{
    const std::scoped_lock lock(m_mutex);
    if (m_originalURLCharAry.isEmpty())
        return {};
    QString decoded = value;
    for (qsizetype row = 0; row < m_extendedURLCharAry.size(); ++row)
        decoded.replace(m_extendedURLCharAry.at(row), m_originalURLCharAry.at(row));
    return decoded;
}

QStringList QVViewPathMgr::viewPathComponents(const QString& text, bool* ok)
{
    const QStringList components = text.split(u',');
    const bool wellFormed = !text.endsWith(u',');
    if (!wellFormed) {
        // What follows the last comma-free component: the component before
        // the trailing comma, and the comma.
        const qsizetype start = text.lastIndexOf(u',', text.size() - 2) + 1;
        PCLogControl::outputLogFormat(0, "viewPathComponents error:%s", qPrintable(text.mid(start)));
    }
    if (ok)
        *ok = wellFormed;
    return components;
}

std::optional<std::array<QVViewPathMgr::Level, 3>> QVViewPathMgr::parse(const QString& path) const
{
    bool ok = false;
    const QStringList components = viewPathComponents(path, &ok);
    if (!ok)
        return std::nullopt;
    qsizetype markerCount = 0;
    for (const QString& component : components) {
        if (markerLevel(component) >= 0)
            ++markerCount;
    }
    // Pairs must be whole; a key must also have a component after it, which
    // the count alone does not ensure once a marker stands in a value's place.
    bool wellFormed = (components.size() - markerCount) % 2 == 0;
    std::array<Level, 3> levels;
    int current = 0;
    for (qsizetype i = 0; wellFormed && i < components.size();) {
        const QString& component = components.at(i);
        const int marker = markerLevel(component);
        if (marker >= 0) {
            current = marker;
            ++i;
            continue;
        }
        if (i + 1 >= components.size()) {
            wellFormed = false;
            break;
        }
        Level& level = levels[std::size_t(current)];
        level.keyCode |= keyCodeForkey(component);
        level.keys.append(component);
        const QString& written = components.at(i + 1);
        const QString value = written == emptyValue ? QString(QLatin1String("")) : written;
        level.values.append(convertFromViewPathValue(value));
        i += 2;
    }
    if (!wellFormed) {
        QString listed;
        for (const QString& component : components)
            listed += component + u';';
        PCLogControl::outputLogFormat(0, "VP error; current VP:%s cvsAry:%s", qPrintable(path), qPrintable(listed));
        return std::nullopt;
    }
    return levels;
}

void QVViewPathMgr::initCurrentViewPath(const QString& path)
{
    if (path.isNull())
        return;
    if (!resetCurrentViewPath(path, false) && currentViewPath().isNull())
        resetCurrentViewPath(defaultViewPath, false);
}

bool QVViewPathMgr::resetCurrentViewPath(const QString& path, bool needAddToUndoAry)
{
    if (path.isNull())
        return false;
    const std::scoped_lock lock(m_mutex);
    if (path == m_currentViewPath)
        return false;
    std::optional<std::array<Level, 3>> levels = parse(path);
    if (!levels)
        return false;
    if (needAddToUndoAry)
        markUndoAction();
    for (std::size_t level = 0; level < 3; ++level)
        m_levels[level] = std::move((*levels)[level]);
    m_currentViewPath = path;
    PCLogControl::outputLog("<<< reset VP: %s >>>", qPrintable(m_currentViewPath));
    return true;
}

void QVViewPathMgr::markAction(QStringList& list, bool notify)
{
    {
        const std::scoped_lock lock(m_mutex);
        if (m_historyClosed || m_currentViewPath.isNull())
            return;
        if (!list.isEmpty() && list.first() == m_currentViewPath)
            return;
        if (list.size() >= maxHistory)
            list.removeLast();
        list.prepend(m_currentViewPath);
    }
    if (notify)
        post(QV_NOTIFICATION_MARKUNDO);
}

void QVViewPathMgr::markUndoAction()
{
    markAction(m_undoVPAry, true);
}

void QVViewPathMgr::markRedoAction()
{
    markAction(m_redoVPAry, false);
}

void QVViewPathMgr::undo()
{
    QString entry;
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_undoVPAry.isEmpty()) {
            m_inUndoRedo.store(true);
            markRedoAction();
            entry = m_undoVPAry.takeFirst();
        }
    }
    if (!entry.isNull()) {
        post(QV_NOTIFICATION_BEGINUNDO);
        if (resetCurrentViewPath(entry, false) && !applyCurrentViewPath()) {
            if (!undoVPAry().isEmpty())
                undo();
            else if (resetCurrentViewPath(defaultViewPath, false))
                applyCurrentViewPath();
        }
    }
    m_inUndoRedo.store(false);
    post(QV_NOTIFICATION_ENDUNDO);
}

void QVViewPathMgr::redo()
{
    QString entry;
    {
        const std::scoped_lock lock(m_mutex);
        if (m_redoVPAry.isEmpty())
            return;
        m_inUndoRedo.store(true);
    }
    markUndoAction();
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_redoVPAry.isEmpty())
            entry = m_redoVPAry.takeFirst();
    }
    if (resetCurrentViewPath(entry, false) && !applyCurrentViewPath()) {
        if (!redoVPAry().isEmpty())
            redo();
        else if (resetCurrentViewPath(defaultViewPath, false))
            applyCurrentViewPath();
    }
    m_inUndoRedo.store(false);
}

qint64 QVViewPathMgr::keyCodeForkey(const QString& key)
{
    qsizetype i = 0;
    while (i < key.size() && key.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < key.size() && (key.at(i) == u'+' || key.at(i) == u'-')) {
        negative = key.at(i) == u'-';
        ++i;
    }
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < key.size() && key.at(i) >= u'0' && key.at(i) <= u'9'; ++i) {
        const int digit = key.at(i).unicode() - u'0';
        if (value > (limit - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : limit;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool QVViewPathMgr::listsUsable(const QStringList& keys, const QStringList& values)
{
    return !keys.isEmpty() && !values.isEmpty() && keys.size() == values.size();
}

QString QVViewPathMgr::makeCSVStringForKeys(const QStringList& keys, const QStringList& values) const
{
    if (!listsUsable(keys, values))
        return {};
    QString text(QLatin1String(""));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        appendCSVComponent(text, keys.at(i));
        const QString& value = values.at(i);
        appendCSVComponent(text, value.isEmpty() ? emptyValue : convertToViewPathValue(value));
    }
    return text;
}

QString QVViewPathMgr::getLevelVP(int level) const
{
    if (level < 0 || level > 2)
        return {};
    Level copy;
    {
        const std::scoped_lock lock(m_mutex);
        copy = m_levels[level];
    }
    QString text = markers[level];
    appendCSVComponent(text, makeCSVStringForKeys(copy.keys, copy.values));
    return text;
}

QString QVViewPathMgr::createVPWithLevel0forKeys(const QStringList& keys, const QStringList& values) const
{
    if (!listsUsable(keys, values))
        return {};
    QString text = level0Marker;
    appendCSVComponent(text, makeCSVStringForKeys(keys, values));
    return text;
}

QString QVViewPathMgr::createVPWithLevel1forKeys(const QStringList& keys, const QStringList& values) const
{
    if (!listsUsable(keys, values))
        return {};
    QString text = getLevelVP(0);
    appendCSVComponent(text, level1Marker);
    appendCSVComponent(text, makeCSVStringForKeys(keys, values));
    return text;
}

QString QVViewPathMgr::createVPWithLevel2forKeys(const QStringList& keys, const QStringList& values) const
{
    if (!listsUsable(keys, values))
        return {};
    QString text = getLevelVP(0);
    appendCSVComponent(text, getLevelVP(1));
    appendCSVComponent(text, level2Marker);
    appendCSVComponent(text, makeCSVStringForKeys(keys, values));
    return text;
}

QString QVViewPathMgr::createVPWithLevel0forKeys(const QStringList& keys0, const QStringList& values0,
                                                 const QStringList& keys1, const QStringList& values1,
                                                 const QStringList& keys2, const QStringList& values2) const
{
    if (!listsUsable(keys0, values0))
        return {};
    QString text = level0Marker;
    appendCSVComponent(text, makeCSVStringForKeys(keys0, values0));
    if (listsUsable(keys1, values1)) {
        appendCSVComponent(text, level1Marker);
        appendCSVComponent(text, makeCSVStringForKeys(keys1, values1));
        if (listsUsable(keys2, values2)) {
            appendCSVComponent(text, level2Marker);
            appendCSVComponent(text, makeCSVStringForKeys(keys2, values2));
        }
    }
    return text;
}

void QVViewPathMgr::queueInstall(const QString& path, bool needAddToUndoAry, Completion complete)
{
    OBLMainThread::async([self = shared_from_this(), path, needAddToUndoAry, complete = std::move(complete)] {
        if (self->resetCurrentViewPath(path, needAddToUndoAry))
            applyCurrentViewPath();
        if (complete)
            complete();
    });
}

void QVViewPathMgr::resetViewPathForLevel0forKeys(const QStringList& keys, const QStringList& values,
                                                  bool needAddToUndoAry, Completion complete)
{
    if (listsUsable(keys, values))
        queueInstall(createVPWithLevel0forKeys(keys, values), needAddToUndoAry, std::move(complete));
}

void QVViewPathMgr::resetViewPathForLevel1forKeys(const QStringList& keys, const QStringList& values,
                                                  bool needAddToUndoAry, Completion complete)
{
    if (listsUsable(keys, values))
        queueInstall(createVPWithLevel1forKeys(keys, values), needAddToUndoAry, std::move(complete));
}

void QVViewPathMgr::resetViewPathForLevel2forKeys(const QStringList& keys, const QStringList& values,
                                                  bool needAddToUndoAry, Completion complete)
{
    if (listsUsable(keys, values))
        queueInstall(createVPWithLevel2forKeys(keys, values), needAddToUndoAry, std::move(complete));
}

void QVViewPathMgr::resetViewPathForLevel0forKeys(const QStringList& keys0, const QStringList& values0,
                                                  const QStringList& keys1, const QStringList& values1,
                                                  const QStringList& keys2, const QStringList& values2,
                                                  bool needAddToUndoAry, Completion complete)
{
    const QString path = createVPWithLevel0forKeys(keys0, values0, keys1, values1, keys2, values2);
    if (!path.isNull() && path == currentViewPath())
        return;
    queueInstall(path, needAddToUndoAry, std::move(complete));
}

void QVViewPathMgr::resetViewPathForLevel0forKeys(const QStringList& keys, const QStringList& values,
                                                  Completion complete)
{
    resetViewPathForLevel0forKeys(keys, values, true, std::move(complete));
}

void QVViewPathMgr::resetViewPathForLevel1forKeys(const QStringList& keys, const QStringList& values,
                                                  Completion complete)
{
    resetViewPathForLevel1forKeys(keys, values, true, std::move(complete));
}

void QVViewPathMgr::resetViewPathForLevel2forKeys(const QStringList& keys, const QStringList& values,
                                                  Completion complete)
{
    resetViewPathForLevel2forKeys(keys, values, true, std::move(complete));
}

void QVViewPathMgr::resetViewPathForLevel0forKeys(const QStringList& keys0, const QStringList& values0,
                                                  const QStringList& keys1, const QStringList& values1,
                                                  const QStringList& keys2, const QStringList& values2,
                                                  Completion complete)
{
    resetViewPathForLevel0forKeys(keys0, values0, keys1, values1, keys2, values2, true, std::move(complete));
}

void QVViewPathMgr::handleErrorViewPathForLevel0forKeys(const QStringList& keys, const QStringList& values,
                                                        Completion complete)
{
    const QString path = createVPWithLevel0forKeys(keys, values);
    if (path.isNull() || path != currentViewPath())
        resetViewPathForLevel0forKeys(keys, values, false, std::move(complete));
}

void QVViewPathMgr::handleErrorViewPathForLevel1forKeys(const QStringList& keys, const QStringList& values,
                                                        Completion complete)
{
    const QString path = createVPWithLevel1forKeys(keys, values);
    if (path.isNull() || path != currentViewPath())
        resetViewPathForLevel1forKeys(keys, values, false, std::move(complete));
}

void QVViewPathMgr::handleErrorViewPathForLevel2forKeys(const QStringList& keys, const QStringList& values,
                                                        Completion complete)
{
    const QString path = createVPWithLevel2forKeys(keys, values);
    if (path.isNull() || path != currentViewPath())
        resetViewPathForLevel2forKeys(keys, values, false, std::move(complete));
}

void QVViewPathMgr::handleErrorViewPathForLevel0forKeys(const QStringList& keys0, const QStringList& values0,
                                                        const QStringList& keys1, const QStringList& values1,
                                                        const QStringList& keys2, const QStringList& values2,
                                                        Completion complete)
{
    const QString path = createVPWithLevel0forKeys(keys0, values0, keys1, values1, keys2, values2);
    if (path.isNull() || path != currentViewPath())
        resetViewPathForLevel0forKeys(keys0, values0, keys1, values1, keys2, values2, false, std::move(complete));
}

QString QVViewPathMgr::currentViewPath() const
{
    const std::scoped_lock lock(m_mutex);
    return m_currentViewPath;
}

#define LEVEL_ACCESSORS(n)                                                                                             \
    QStringList QVViewPathMgr::level##n##Keys() const                                                                  \
    {                                                                                                                  \
        const std::scoped_lock lock(m_mutex);                                                                          \
        return m_levels[n].keys;                                                                                       \
    }                                                                                                                  \
    QStringList QVViewPathMgr::level##n##Values() const                                                                \
    {                                                                                                                  \
        const std::scoped_lock lock(m_mutex);                                                                          \
        return m_levels[n].values;                                                                                     \
    }                                                                                                                  \
    qint64 QVViewPathMgr::level##n##KeyCode() const                                                                    \
    {                                                                                                                  \
        const std::scoped_lock lock(m_mutex);                                                                          \
        return m_levels[n].keyCode;                                                                                    \
    }
LEVEL_ACCESSORS(0)
LEVEL_ACCESSORS(1)
LEVEL_ACCESSORS(2)
#undef LEVEL_ACCESSORS

QStringList QVViewPathMgr::undoVPAry() const
{
    const std::scoped_lock lock(m_mutex);
    return m_undoVPAry;
}

QStringList QVViewPathMgr::redoVPAry() const
{
    const std::scoped_lock lock(m_mutex);
    return m_redoVPAry;
}

QStringList QVViewPathMgr::originalURLCharAry() const
{
    const std::scoped_lock lock(m_mutex);
    return m_originalURLCharAry;
}

QStringList QVViewPathMgr::extendedURLCharAry() const
{
    const std::scoped_lock lock(m_mutex);
    return m_extendedURLCharAry;
}

#define PAGE_CHOICE(getter, setter, member)                                                                            \
    QString QVViewPathMgr::getter() const                                                                              \
    {                                                                                                                  \
        const std::scoped_lock lock(m_mutex);                                                                          \
        return member;                                                                                                 \
    }                                                                                                                  \
    void QVViewPathMgr::setter(const QString& value)                                                                   \
    {                                                                                                                  \
        const std::scoped_lock lock(m_mutex);                                                                          \
        member = value;                                                                                                \
    }
PAGE_CHOICE(categoryForGallery, setCategoryForGallery, m_categoryForGallery)
PAGE_CHOICE(categoryForMusic, setCategoryForMusic, m_categoryForMusic)
PAGE_CHOICE(groupByForGallery, setGroupByForGallery, m_groupByForGallery)
PAGE_CHOICE(filterForGalleryIcons, setFilterForGalleryIcons, m_filterForGalleryIcons)
#undef PAGE_CHOICE

void QVViewPathMgr::close()
{
    const std::scoped_lock lock(m_mutex);
    m_categoryForGallery = QString();
    m_categoryForMusic = QString();
    m_groupByForGallery = QString();
    m_filterForGalleryIcons = QString();
    m_originalURLCharAry.clear();
    m_extendedURLCharAry.clear();
    m_undoVPAry.clear();
    m_redoVPAry.clear();
    m_historyClosed = true;
    for (Level& level : m_levels)
        level = Level();
    m_currentViewPath = QString();
}

bool QVViewPathMgr::applyCurrentViewPath()
{
    return QVShellDelegate::shared()->applyCurrentViewPath();
}
