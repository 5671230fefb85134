#include "APKInterface.h"

#include "RUDURDiverseService.h"
#include "RUDURMediaService.h"

std::shared_ptr<WSZeltoCheckIn> APKInterface::diverseServiceGetZeltoCheckInData(DCDevice& device, quint32 timeout,
                                                                                OBLError* error)
{
    return ::RUDURDiverseServiceGetZeltoCheckInData(device, timeout, error);
}

std::shared_ptr<WSCollectionOfMSMediaCollectionZelto>
APKInterface::RUDURMediaServiceGetZeltoMediaCollections(DCDevice& device, qint32 sourceType, qint32 mediaType,
                                                        quint32 timeout, OBLError* andError)
{
    return ::RUDURMediaServiceGetZeltoMediaCollections(device, sourceType, mediaType, timeout, andError);
}

std::shared_ptr<WSCollectionOfMSMediaFile>
APKInterface::RUDURMediaServiceQueryMediaFiles(DCDevice& device, const WSMSQueryParameters& body, quint32 timeout,
                                               OBLError* error)
{
    return ::RUDURMediaServiceQueryMediaFiles(device, body, timeout, error);
}

std::shared_ptr<WSMSMediaCollectionZelto>
APKInterface::RUDURMediaServiceCreateZeltoMediaEvent(DCDevice& device, const QString& eventName, quint32 timeout,
                                                     OBLError* error)
{
    return ::RUDURMediaServiceCreateZeltoMediaEvent(device, eventName, timeout, error);
}

QString APKInterface::RUDURMediaServiceDeleteZeltoMediaEvent(DCDevice& device, qint32 sourceType,
                                                             const QString& collectionType, const QString& _id,
                                                             const WSLongArray& body, quint32 timeout,
                                                             OBLError* error)
{
    return ::RUDURMediaServiceDeleteZeltoMediaEvent(device, sourceType, collectionType, _id, body, timeout, error);
}

QString APKInterface::RUDURMediaServiceSplitToZeltoMediaEvent(DCDevice& device, qint32 sourceTypeSrc,
                                                              const QString& collectionTypeSrc, const QString& idSrc,
                                                              qint32 sourceTypeDst, const QString& collectionTypeDst,
                                                              const QString& idDst, const WSLongArray& body,
                                                              quint32 timeout, OBLError* error)
{
    return ::RUDURMediaServiceSplitToZeltoMediaEvent(device, sourceTypeSrc, collectionTypeSrc, idSrc, sourceTypeDst,
                                                     collectionTypeDst, idDst, body, timeout, error);
}

std::shared_ptr<WSMSMediaCollectionZelto> APKInterface::RUDURMediaServiceCreateAndSplitToZeltoMediaEvent(
    DCDevice& device, qint32 sourceTypeSrc, const QString& collectionTypeSrc, const QString& idSrc,
    const QString& eventName, const WSLongArray& body, quint32 timeout, OBLError* error)
{
    return ::RUDURMediaServiceCreateAndSplitToZeltoMediaEvent(device, sourceTypeSrc, collectionTypeSrc, idSrc,
                                                              eventName, body, timeout, error);
}
