#pragma once
// The in-process script host: runs a script text and answers its result
// descriptor. Scripts are the exact forms the plug-ins send; each stand-in
// of a scriptable application registers the forms it answers. It also
// answers whether an application is installed: Firefox and Chrome through
// their XDG desktop entries, the others when their stand-in's store exists.
#include "ScriptDescriptor.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class ScriptHost
{
public:
    using Handler = std::function<ScriptDescriptorPtr(const QString& script)>;
    using StoreCheck = std::function<bool()>;

    static ScriptHost& instance();

    // The handler answers this exact script text.
    void registerScript(const QString& script, Handler handler);
    void unregisterScript(const QString& script);
    // The result, or null when no handler knows the text or it failed.
    ScriptDescriptorPtr run(const QString& script) const;

    // A stand-in's application: installed while storeExists() answers true.
    void registerApplication(const QString& bundleIdentifier, StoreCheck storeExists);
    void unregisterApplication(const QString& bundleIdentifier);
    // Where the application was found ("" when it was not).
    QString findApplication(const QString& bundleIdentifier) const;
    // The same with the XDG applications folders given (tests).
    QString findApplication(const QString& bundleIdentifier, const QStringList& applicationFolders) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, Handler> m_scripts;
    QHash<QString, StoreCheck> m_applications;
};
