#pragma once
// The client calls a first contacts backup makes, bare: the "id,time" listing
// of the sync account, then the contacts fetched 20 ids a request.
#include "ContactIO.h"
#include "DCDevice.h"
#include "RUDURContactsService.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSMyIDLong.h"

#include <QList>
#include <QString>

#include <memory>

namespace benchbarecontacts {

// The number of contacts fetched.
inline long readAllContacts(DCDevice& device)
{
    const QString list = RUDURContactsServiceGetLastUpdateTimeOfRawContacts(
        device, ContactIO::accountNameOfSync, ContactIO::accountTypeOfSync, 0, nullptr);
    QList<std::shared_ptr<WSMyIDLong>> pending;
    long fetched = 0;
    const auto fetch = [&] {
        WSCollectionOfMyIDLong ids;
        ids.setMyIDLongs(pending);
        ids.setBitmap_1(1);
        if (const auto reply = RUDURContactsServiceGetRawContacts(device, true, ids, 0, nullptr))
            fetched += reply->PSRawContacts().value_or(QList<std::shared_ptr<WSPSRawContact>>()).size();
        pending.clear();
    };
    for (const QString& line : list.split(u'\n')) {
        auto id = std::make_shared<WSMyIDLong>();
        id->setLongValue(line.section(u',', 0, 0).toLongLong());
        id->setBitmap_1(1);
        pending.append(id);
        if (pending.size() == 20)
            fetch();
    }
    if (!pending.isEmpty())
        fetch();
    return fetched;
}

} // namespace benchbarecontacts
