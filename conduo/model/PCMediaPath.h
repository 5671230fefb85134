#pragma once
// Path pieces the media engine builds device and host paths from. Device
// paths are compared by their PCMediaKey; the texts themselves stay as the
// phone gave them.
#include "PCMediaKey.h"

#include <QString>
#include <QStringView>

// Whether path lies at or below prefix: equal ignoring case (by key) and
// continued at a "/" or ended right after it, so "/sdcard2/x" is not below
// "/sdcard".
inline bool PCPathHasPrefix(const QString& path, const QString& prefix)
{
    if (prefix.isEmpty())
        return false;
    const QString pathKey = PCMediaKey(path);
    const QString prefixKey = PCMediaKey(prefix);
    if (!pathKey.startsWith(prefixKey))
        return false;
    return pathKey.size() == prefixKey.size() || prefixKey.endsWith(u'/') || pathKey.at(prefixKey.size()) == u'/';
}

// folder/name with one "/" between them.
inline QString PCJoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QStringView tail(name);
    while (tail.startsWith(u'/'))
        tail = tail.mid(1);
    if (tail.isEmpty())
        return folder;
    // Sized once: a library's walk keeps every path it joins, and a text
    // grown by appending keeps the spare room of its growth.
    const bool slash = !folder.endsWith(u'/');
    QString joined;
    joined.reserve(folder.size() + (slash ? 1 : 0) + tail.size());
    joined.append(folder);
    if (slash)
        joined.append(u'/');
    joined.append(tail);
    return joined;
}

// The last component ("c.mp3" of "/a/b/c.mp3"), a trailing "/" ignored.
inline QString PCLastComponent(const QString& path)
{
    QStringView view(path);
    while (view.size() > 1 && view.endsWith(u'/'))
        view.chop(1);
    const qsizetype slash = view.lastIndexOf(u'/');
    if (slash < 0 || view.size() == 1)
        return view.toString();
    return view.mid(slash + 1).toString();
}

// The folder of a path ("/a/b" of "/a/b/c.mp3", "/" of "/c.mp3", "" of "c.mp3").
inline QString PCParentPath(const QString& path)
{
    QStringView view(path);
    while (view.size() > 1 && view.endsWith(u'/'))
        view.chop(1);
    const qsizetype slash = view.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return view.left(slash).toString();
}

// A name's base and extension ("song", "mp3"); a leading dot starts no
// extension, a name without a dot has none.
inline void PCSplitExtension(const QString& name, QString* base, QString* extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1) {
        *base = name;
        extension->clear();
        return;
    }
    *base = name.left(dot);
    *extension = name.mid(dot + 1);
}
