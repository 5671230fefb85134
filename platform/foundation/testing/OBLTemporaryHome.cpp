#include "OBLTemporaryHome.h"

#include "OBLHomeWriters.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

const char* const variables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",  "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_DIRS",
                                 "MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"};

void setSettingsPaths(const QString& userFolder, const QString& systemFolder)
{
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, userFolder);
        QSettings::setPath(format, QSettings::SystemScope, systemFolder);
    }
}

} // namespace

OBLTemporaryHome::OBLTemporaryHome()
{
    for (const char* name : variables) {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    const QDir home(path());
    const QString config = home.filePath(QStringLiteral(".config"));
    const QString systemConfig = home.filePath(QStringLiteral("etc/xdg"));
    const QString runtime = home.filePath(QStringLiteral("run"));
    for (const QString& folder : {config, home.filePath(QStringLiteral(".local/share")),
                                  home.filePath(QStringLiteral(".cache")), home.filePath(QStringLiteral(".local/state")),
                                  systemConfig, runtime})
        QDir().mkpath(folder);
    // Qt refuses a runtime folder that others may read.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    qputenv("HOME", QFile::encodeName(path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral(".cache"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/state"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemConfig));
    // Mesa writes its shader cache below the cache folder from a thread of
    // its own, which can come after the home is gone and make it again.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("MESA_GLSL_CACHE_DISABLE", "true");
    setSettingsPaths(config, systemConfig);
}

OBLTemporaryHome::~OBLTemporaryHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    const QString home = QDir::homePath();
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    const QString systemConfig =
        qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")).split(QLatin1Char(':')).value(0);
    setSettingsPaths(config, systemConfig);
    // Before the folder goes (QTemporaryDir, after this body): a writer on a
    // thread of its own still on its way into it would make it again. One
    // made from here on writes into the restored folders.
    OBLHomeWriters::finishAll(path());
}
