#pragma once
// The in-process script host: runs a script text and answers its result
// descriptor. Scripts are the exact forms the plug-ins send; each stand-in
// of a scriptable application registers the forms it answers. It also
// answers whether an application is installed: Firefox and Chrome through
// their XDG desktop entries, the others when their stand-in's store exists.
#include "ScriptDescriptor.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

class ScriptHost
{
public:
    using Handler = std::function<ScriptDescriptorPtr(const QString& script)>;
    using StoreCheck = std::function<bool()>;
    // A stand-in that reads script texts itself: none when the text is not
    // one of its forms, else its answer (null when the script failed).
    using FormHandler = std::function<std::optional<ScriptDescriptorPtr>(const QString& script)>;

    static ScriptHost& instance();

    // The handler answers this exact script text.
    void registerScript(const QString& script, Handler handler);
    void unregisterScript(const QString& script);
    // Asked, under its name, about every text no exact handler knows.
    void registerForms(const QString& name, FormHandler handler);
    void unregisterForms(const QString& name);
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
    QList<QPair<QString, FormHandler>> m_forms;
    QHash<QString, StoreCheck> m_applications;
};
