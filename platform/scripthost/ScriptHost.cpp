#include "ScriptHost.h"

#include "Basilo.h"

#include <QStandardPaths>

namespace {

// The desktop entries under which the browsers install here.
const QHash<QString, QStringList>& desktopEntries()
{
    static const QHash<QString, QStringList> entries{
        {QStringLiteral("org.mozilla.firefox"),
         {QStringLiteral("firefox-esr"), QStringLiteral("firefox"), QStringLiteral("org.mozilla.firefox")}},
        {QStringLiteral("com.google.Chrome"),
         {QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome"), QStringLiteral("chromium")}},
    };
    return entries;
}

} // namespace

ScriptHost& ScriptHost::instance()
{
    static ScriptHost host;
    return host;
}

void ScriptHost::registerScript(const QString& script, Handler handler)
{
    const std::scoped_lock lock(m_mutex);
    m_scripts.insert(script, std::move(handler));
}

void ScriptHost::unregisterScript(const QString& script)
{
    const std::scoped_lock lock(m_mutex);
    m_scripts.remove(script);
}

void ScriptHost::registerForms(const QString& name, FormHandler handler)
{
    const std::scoped_lock lock(m_mutex);
    for (auto& form : m_forms) {
        if (form.first == name) {
            form.second = std::move(handler);
            return;
        }
    }
    m_forms.append({name, std::move(handler)});
}

void ScriptHost::unregisterForms(const QString& name)
{
    const std::scoped_lock lock(m_mutex);
    m_forms.removeIf([&](const QPair<QString, FormHandler>& form) { return form.first == name; });
}

ScriptDescriptorPtr ScriptHost::run(const QString& script) const
{
    Handler handler;
    QList<FormHandler> forms;
    {
        const std::scoped_lock lock(m_mutex);
        handler = m_scripts.value(script);
        if (!handler) {
            for (const auto& form : m_forms)
                forms.append(form.second);
        }
    }
    try {
        if (handler)
            return handler(script);
        for (const FormHandler& form : forms) {
            if (auto answer = form(script))
                return *answer;
        }
    } catch (const std::exception&) {
        // A failing script answers nothing, as a script error would.
    }
    return nullptr;
}

void ScriptHost::registerApplication(const QString& bundleIdentifier, StoreCheck storeExists)
{
    const std::scoped_lock lock(m_mutex);
    m_applications.insert(bundleIdentifier, std::move(storeExists));
}

void ScriptHost::unregisterApplication(const QString& bundleIdentifier)
{
    const std::scoped_lock lock(m_mutex);
    m_applications.remove(bundleIdentifier);
}

QString ScriptHost::findApplication(const QString& bundleIdentifier) const
{
    return findApplication(bundleIdentifier, QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
}

QString ScriptHost::findApplication(const QString& bundleIdentifier, const QStringList& applicationFolders) const
{
    if (bundleIdentifier.isEmpty())
        return {};
    const auto browser = desktopEntries().constFind(bundleIdentifier);
    if (browser != desktopEntries().constEnd()) {
        for (const QString& entry : *browser) {
            if (Basilo::findApplication(entry, applicationFolders))
                return entry + QStringLiteral(".desktop");
        }
        return {};
    }
    StoreCheck storeExists;
    {
        const std::scoped_lock lock(m_mutex);
        storeExists = m_applications.value(bundleIdentifier);
    }
    if (storeExists && storeExists())
        return bundleIdentifier;
    return {};
}
