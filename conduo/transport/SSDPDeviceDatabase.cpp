#include "SSDPDeviceDatabase.h"

#include "DCHTTPCarrier.h"
#include "OBLClock.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace {

constexpr qint64 descriptionLimit = 256 * 1024;
constexpr quint32 descriptionTimeout = 10;

QString friendlyNameOf(const QByteArray& description)
{
    QXmlStreamReader reader(description);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("friendlyName"))
            return reader.readElementText(QXmlStreamReader::SkipChildElements);
    }
    return QString();
}

} // namespace

SSDPDeviceDatabase::SSDPDeviceDatabase()
    : SSDPDeviceDatabase(SSDPSearch::multicastGroup, SSDPSearch::multicastPort, std::chrono::seconds(searchMX + 1))
{
}

SSDPDeviceDatabase::SSDPDeviceDatabase(const QHostAddress& address, quint16 port, std::chrono::milliseconds answerWait)
    : m_address(address), m_port(port), m_answerWait(answerWait)
{
}

SSDPDeviceDatabase::~SSDPDeviceDatabase()
{
    {
        const std::scoped_lock lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void SSDPDeviceDatabase::addObserver(WifiDeviceDatabaseObserver* observer)
{
    const std::scoped_lock lock(m_observerLock);
    m_observers.push_back(observer);
}

void SSDPDeviceDatabase::removeObserver(WifiDeviceDatabaseObserver* observer)
{
    const std::scoped_lock lock(m_observerLock);
    std::erase(m_observers, observer);
}

QList<WifiRootDevice> SSDPDeviceDatabase::rootDevices() const
{
    const std::scoped_lock lock(m_lock);
    QList<WifiRootDevice> devices;
    for (const Entry& entry : m_entries)
        devices.append(entry.device);
    return devices;
}

void SSDPDeviceDatabase::setUserAgent(const QString& product, const QString& os)
{
    const std::scoped_lock lock(m_lock);
    m_userAgent = QStringLiteral("%1 UPnP/1.1 %2").arg(os, product);
}

void SSDPDeviceDatabase::startSearch()
{
    const std::scoped_lock lock(m_lock);
    if (!m_worker.joinable() && !m_stopping)
        m_worker = std::thread([this] { run(); });
}

void SSDPDeviceDatabase::run()
{
    const std::shared_ptr<OBLClock> clock = OBLClock::current();
    for (;;) {
        searchOnce();
        std::unique_lock lock(m_lock);
        if (clock->waitFor(lock, m_wake, searchInterval, [this] { return m_stopping; }) || m_stopping)
            return;
    }
}

void SSDPDeviceDatabase::searchOnce()
{
    QByteArray request;
    {
        const std::scoped_lock lock(m_lock);
        request = SSDPSearch::request(SSDPSearch::rootDeviceTarget, searchMX, m_userAgent);
    }
    const QList<SSDPResponse> responses = SSDPSearch::search(m_address, m_port, request, m_answerWait);
    const auto now = std::chrono::steady_clock::now();

    std::vector<Entry> entries;
    {
        const std::scoped_lock lock(m_lock);
        entries = m_entries;
    }
    bool changed = false;
    DCHTTPCarrier carrier;
    for (const SSDPResponse& response : responses) {
        const QString key = response.usn.isEmpty() ? response.location : response.usn;
        const auto expires = now + std::chrono::seconds(response.maxAge);
        auto known = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.usn == key; });
        if (known != entries.end() && known->device.descriptionURL == response.location) {
            known->expires = expires;
            continue;
        }
        DCHTTPRequest describe;
        describe.url = response.location.toUtf8();
        describe.timeoutSeconds = descriptionTimeout;
        describe.replyLimit = descriptionLimit;
        QString friendlyName;
        if (DCHTTPCarrier::isSendable(describe)) {
            const DCHTTPResponse reply = carrier.send(describe);
            if (reply.succeeded() && reply.status >= 200 && reply.status < 300)
                friendlyName = friendlyNameOf(reply.body);
        }
        Entry entry{key, WifiRootDevice{friendlyName, response.location}, expires};
        if (known != entries.end())
            *known = entry;
        else
            entries.push_back(entry);
        changed = true;
    }
    const auto expired = std::erase_if(entries, [&](const Entry& e) { return e.expires <= now; });
    if (!changed && expired == 0)
        return;

    const std::scoped_lock observers(m_observerLock);
    for (WifiDeviceDatabaseObserver* observer : m_observers)
        observer->UPnPDBWillUpdate(*this);
    {
        const std::scoped_lock lock(m_lock);
        m_entries = std::move(entries);
    }
    for (WifiDeviceDatabaseObserver* observer : m_observers)
        observer->UPnPDBUpdated(*this);
}
