#include "OBLDistributedNotificationCenter.h"

#include "OBLSingleton.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

const char* const OBLDistributedNotificationCenter::objectPath = "/org/orbilo/DistributedNotifications";
const char* const OBLDistributedNotificationCenter::interfaceName = "org.orbilo.DistributedNotifications";
const char* const OBLDistributedNotificationCenter::signalName = "Notification";

namespace {

QAtomicInteger<quint64> nextConnection{1};

} // namespace

// Receives the bus signal on the centre's thread and calls the observers.
class OBLDistributedNotificationReceiver : public QObject
{
    Q_OBJECT
public:
    std::mutex mutex;
    std::map<OBLDistributedNotificationCenter::ObserverId,
             std::pair<QString, OBLDistributedNotificationCenter::Handler>>
        observers;

public Q_SLOTS:
    void deliver(const QString& name, const QString& object)
    {
        std::vector<OBLDistributedNotificationCenter::Handler> due;
        {
            const std::scoped_lock lock(mutex);
            for (const auto& [id, observer] : observers) {
                if (observer.first.isEmpty() || observer.first == name)
                    due.push_back(observer.second);
            }
        }
        for (const auto& handler : due)
            handler(name, object);
    }
};

struct OBLDistributedNotificationCenter::Private
{
    QString connectionName;
    QDBusConnection connection{QString()};
    OBLDistributedNotificationReceiver receiver;
    bool ownConnection = false;
    bool subscribed = false;
    ObserverId nextObserver = 1;
};

OBLDistributedNotificationCenter::OBLDistributedNotificationCenter(const QString& busAddress)
    : d(std::make_unique<Private>())
{
    if (busAddress.isEmpty()) {
        d->connection = QDBusConnection::sessionBus();
    } else {
        d->connectionName = QStringLiteral("OBLDistributedNotifications-%1").arg(nextConnection.fetchAndAddRelaxed(1));
        d->connection = QDBusConnection::connectToBus(busAddress, d->connectionName);
        d->ownConnection = true;
    }
    if (d->connection.isConnected()) {
        d->subscribed = d->connection.connect(QString(), QString::fromLatin1(objectPath),
                                              QString::fromLatin1(interfaceName), QString::fromLatin1(signalName),
                                              &d->receiver, SLOT(deliver(QString, QString)));
    }
}

OBLDistributedNotificationCenter::OBLDistributedNotificationCenter(NoBus) : d(std::make_unique<Private>()) {}

OBLDistributedNotificationCenter::~OBLDistributedNotificationCenter()
{
    if (d->subscribed) {
        d->connection.disconnect(QString(), QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                                 QString::fromLatin1(signalName), &d->receiver, SLOT(deliver(QString, QString)));
    }
    if (d->ownConnection)
        QDBusConnection::disconnectFromBus(d->connectionName);
}

std::shared_ptr<OBLDistributedNotificationCenter> OBLDistributedNotificationCenter::defaultCenter()
{
    return OBLSingleton<OBLDistributedNotificationCenter>::instance();
}

bool OBLDistributedNotificationCenter::isConnected() const
{
    return d->connection.isConnected();
}

bool OBLDistributedNotificationCenter::postNotificationName(const QString& name, const QString& object)
{
    if (!d->connection.isConnected())
        return false;
    QDBusMessage message = QDBusMessage::createSignal(QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                                                      QString::fromLatin1(signalName));
    message << name << (object.isNull() ? QString(QLatin1String("")) : object);
    return d->connection.send(message);
}

OBLDistributedNotificationCenter::ObserverId OBLDistributedNotificationCenter::addObserver(const QString& name,
                                                                                        Handler handler)
{
    const std::scoped_lock lock(d->receiver.mutex);
    const ObserverId id = d->nextObserver++;
    d->receiver.observers.emplace(id, std::make_pair(name, std::move(handler)));
    return id;
}

void OBLDistributedNotificationCenter::removeObserver(ObserverId id)
{
    const std::scoped_lock lock(d->receiver.mutex);
    d->receiver.observers.erase(id);
}

#include "OBLDistributedNotificationCenter.moc"
