#include "ConnectionsStorage.h"

#include "AutoSocket.h"
#include "HttpServerConnection.h"
#include "PThread.h"
#include "PThreadMutex.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"

#include <boost/make_shared.hpp>

namespace com_pavex_ruv::http {

namespace {
PThreadMutex& idMutex()
{
    static PThreadMutex mutex;
    return mutex;
}
uint64_t ConnID = 0;
} // namespace

ConnectionStruct::ConnectionStruct(const boost::shared_ptr<AutoSocket>& socket,
                                   const boost::shared_ptr<HttpServerConnection>& connection)
    : socket(socket), connection(connection)
{
}

ConnectionStruct::~ConnectionStruct() = default;

ConnectionsStorage::ConnectionsStorage() = default;

ConnectionsStorage::~ConnectionsStorage() = default;

uint64_t ConnectionsStorage::newConnectionID()
{
    ScopedMutexLock lock(&idMutex());
    return ++ConnID;
}

ConnectionStructPtr ConnectionsStorage::addServerConnection(const boost::shared_ptr<AutoSocket>& socket,
                                                            const boost::shared_ptr<HttpServerConnection>& connection)
{
    const int fd = socket->get();
    const auto existing = byDescriptor.find(fd);
    if (existing != byDescriptor.end()) {
        RUV_LOG(4, "The socket has been associated with one connection: %d -> %lu", fd,
                static_cast<unsigned long>(existing->second->connection->getID()));
        return existing->second;
    }
    const auto entry = boost::make_shared<ConnectionStruct>(socket, connection);
    byDescriptor[fd] = entry;
    byId[connection->getID()] = entry;
    return entry;
}

void ConnectionsStorage::replaceSocket(const ConnectionStructPtr& entry, const boost::shared_ptr<AutoSocket>& socket)
{
    if (entry->socket)
        byDescriptor.erase(entry->socket->get());
    entry->socket = socket;
    byDescriptor[socket->get()] = entry;
}

ConnectionStructPtr ConnectionsStorage::findServerConnection(int fd) const
{
    const auto found = byDescriptor.find(fd);
    return found == byDescriptor.end() ? ConnectionStructPtr() : found->second;
}

ConnectionStructPtr ConnectionsStorage::findServerConnection(uint64_t connectionId) const
{
    const auto found = byId.find(connectionId);
    return found == byId.end() ? ConnectionStructPtr() : found->second;
}

ConnectionStructPtr ConnectionsStorage::removeServerConnection(int fd)
{
    const auto found = byDescriptor.find(fd);
    if (found == byDescriptor.end()) {
        RUV_LOG(4, "The socket has not been associated with any connection: %d", fd);
        return {};
    }
    const ConnectionStructPtr entry = found->second;
    byDescriptor.erase(found);
    byId.erase(entry->connection->getID());
    return entry;
}

ConnectionStructPtr ConnectionsStorage::removeServerConnection(uint64_t connectionId)
{
    const auto found = byId.find(connectionId);
    if (found == byId.end()) {
        RUV_LOG(4, "The connection does not exist: %lu", static_cast<unsigned long>(connectionId));
        return {};
    }
    const ConnectionStructPtr entry = found->second;
    byId.erase(found);
    if (entry->socket)
        byDescriptor.erase(entry->socket->get());
    return entry;
}

std::set<ConnectionStructPtr> ConnectionsStorage::getAllConnections() const
{
    std::set<ConnectionStructPtr> all;
    for (const auto& [id, entry] : byId)
        all.insert(entry);
    return all;
}

int ConnectionsStorage::getMaxFD() const
{
    return byDescriptor.empty() ? -1 : byDescriptor.rbegin()->first;
}

} // namespace com_pavex_ruv::http
