#include "PCGracenoteContext.h"

#include "OBLClock.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "PCWavConverter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int kLocaleAttempts = 3;

void ignoreLocaleStatus(const gnsdk_void_t*, gnsdk_uint32_t, gnsdk_uint32_t, gnsdk_size_t, gnsdk_size_t,
                        gnsdk_bool_t*)
{
}

// The system proxy as host and port: the host of https_proxy paired with
// its port, present only when both are.
QString proxyAddress()
{
    const QByteArray setting = qgetenv("https_proxy").isEmpty() ? qgetenv("HTTPS_PROXY") : qgetenv("https_proxy");
    if (setting.isEmpty())
        return {};
    QUrl url = QUrl::fromUserInput(QString::fromLocal8Bit(setting));
    if (!setting.contains("://"))
        url = QUrl(QStringLiteral("http://") + QString::fromLocal8Bit(setting));
    if (url.host().isEmpty() || url.port() <= 0)
        return {};
    return QStringLiteral("%1:%2").arg(url.host(), QString::number(url.port()));
}

void setProxy(gnsdk_user_handle_t user, const QString& proxy)
{
    PCLogControl::outputLog("%s:Proxy:%s", "OBL:gnsdk_manager_user_option_set:proxy", qPrintable(proxy));
    gnsdk_manager_user_option_set(user, GNSDK_USER_OPTION_PROXY_HOST, proxy.toUtf8().constData());
}

} // namespace

PCGracenoteContext::PCGracenoteContext() = default;

PCGracenoteContext::~PCGracenoteContext()
{
    std::thread startThread;
    {
        const std::scoped_lock lock(m_mutex);
        startThread = std::move(m_startThread);
    }
    if (startThread.joinable())
        startThread.join();
}

std::shared_ptr<PCGracenoteContext> PCGracenoteContext::sharedPCGracenoteContext()
{
    return OBLSingleton<PCGracenoteContext>::instance();
}

const char* PCGracenoteContext::gracenoteLanguage()
{
    return "eng";
}

QString PCGracenoteContext::gracenoteCacheFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

void PCGracenoteContext::initialize()
{
    const std::scoped_lock lock(m_mutex);
    if (m_started || m_initialized.load())
        return;
    m_started = true;
    m_startThread = std::thread([this] { initializeBackground(); });
}

void PCGracenoteContext::initializeBackground()
{
    {
        const std::scoped_lock setUp(m_conditionLock);
        initializeRecognizer();
        m_initialized.store(true);
    }
    // Under the waiters' lock: a waiter that has just found the flag false
    // is already waiting when the notification comes.
    const std::scoped_lock lock(m_mutex);
    m_finished.notify_all();
}

void PCGracenoteContext::initializeRecognizer()
{
    PCWavConverter::initWAVConverter();
    initialize(gracenoteLanguage());
}

void PCGracenoteContext::waitingForInitializeFinished()
{
    PCLogControl::outputLog("OBL:%s", "waitingForInitializeBegin");
    if (!m_initialized.load()) {
        // A waiter may come before the set-up thread holds its lock (or
        // before the set-up starts): it waits for the flag, not the lock.
        std::unique_lock lock(m_mutex);
        OBLClock::current()->wait(lock, m_finished, [this] { return m_initialized.load(); });
        PCLogControl::outputLog("OBL:%s", "waitingForInitializeWaiting");
    }
    PCLogControl::outputLog("OBL:%s", "waitingForInitializeFinished");
}

void PCGracenoteContext::setIsInitialized(bool initialized)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_initialized.store(initialized);
    }
    m_finished.notify_all();
}

bool PCGracenoteContext::initialize(const char* language)
{
    if (const gnsdk_error_t error = gnsdk_manager_initialize(&m_sdkmgrHandle)) {
        PCLogControl::outputLog("OBL:gnsdk_manager_initialize() failed: 0x%x\n", error);
        return false;
    }
    // Without the local store identification still works on line.
    if (gnsdk_sqlite_initialize(m_sdkmgrHandle) == 0)
        gnsdk_sqlite_option_set(GNSDK_SQLITE_OPTION_STORAGE_FOLDER, gracenoteCacheFolder().toUtf8().constData());

    const QString proxy = proxyAddress();
    if (!proxy.isEmpty())
        setProxy(m_userHandle.load(), proxy);

    using ModuleStart = gnsdk_error_t (*)(gnsdk_manager_handle_t);
    for (const ModuleStart start : {ModuleStart(gnsdk_link_initialize), ModuleStart(gnsdk_dsp_initialize),
                                    ModuleStart(gnsdk_musicidfile_initialize), ModuleStart(gnsdk_musicid_initialize)}) {
        if (start(m_sdkmgrHandle) != 0) {
            shutdown();
            return false;
        }
    }

    for (int attempt = kLocaleAttempts; attempt > 0; --attempt) {
        gnsdk_user_handle_t user = m_userHandle.load();
        if (!user) {
            const gnsdk_error_t error = gnsdk_manager_user_create(&user);
            PCLogControl::outputLog("%s:Error:%d", "OBL:gnsdk_manager_user_create", int(error));
            if (error == 0)
                m_userHandle.store(user);
        }
        if (!proxy.isEmpty() && m_userHandle.load())
            setProxy(m_userHandle.load(), proxy);
        gnsdk_locale_handle_t locale = nullptr;
        const gnsdk_error_t error =
            gnsdk_manager_locale_load(GNSDK_LOCALE_GROUP_MUSIC, language, nullptr, GNSDK_DESCRIPTOR_DETAILED,
                                      m_userHandle.load(), ignoreLocaleStatus, nullptr, &locale);
        PCLogControl::outputLog("%s:Error:%d", "OBL:gnsdk_manager_locale_load", int(error));
        if (error == 0) {
            m_localeHandle.store(locale);
            m_userHandleOK.store(m_userHandle.load() != nullptr);
            break;
        }
        m_userHandleOK.store(false);
    }

    PCLogControl::outputLog("OBL:gnsdk_manager_locale_set_group_default");
    if (gnsdk_manager_locale_set_group_default(m_localeHandle.load()) == 0)
        return true;
    shutdown();
    return false;
}

void PCGracenoteContext::shutdown()
{
    std::thread startThread;
    {
        const std::scoped_lock lock(m_mutex);
        if (m_startThread.joinable() && m_startThread.get_id() != std::this_thread::get_id())
            startThread = std::move(m_startThread);
    }
    // The set-up's own failures shut down from its thread; the quit waits
    // for a set-up still running first.
    if (startThread.joinable())
        startThread.join();
    releaseAndShutDown();
}

void PCGracenoteContext::releaseAndShutDown()
{
    if (const gnsdk_locale_handle_t locale = m_localeHandle.exchange(nullptr))
        gnsdk_manager_locale_release(locale);
    if (const gnsdk_user_handle_t user = m_userHandle.exchange(nullptr))
        gnsdk_manager_user_release(user);
    gnsdk_link_shutdown();
    gnsdk_dsp_shutdown();
    gnsdk_musicidfile_shutdown();
    gnsdk_musicid_shutdown();
    gnsdk_sqlite_shutdown();
    gnsdk_manager_shutdown();
}
