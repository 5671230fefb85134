#pragma once
// Seven client calls offered as class operations, for the desktop's gallery
// events and feedback report: each passes its arguments on unchanged, in the
// same order, and gives back what the call gives.
#include "WSValue.h"

#include <QString>

#include <memory>

class DCDevice;
class OBLError;
class WSObject;
WS_DECLARE_CLASS(WSCollectionOfMSMediaCollectionZelto)
WS_DECLARE_CLASS(WSCollectionOfMSMediaFile)
WS_DECLARE_CLASS(WSLongArray)
WS_DECLARE_CLASS(WSMSMediaCollectionZelto)
WS_DECLARE_CLASS(WSMSQueryParameters)
WS_DECLARE_CLASS(WSZeltoCheckIn)

class APKInterface
{
public:
    APKInterface() = delete;

    // RUDURDiverseServiceGetZeltoCheckInData.
    static std::shared_ptr<WSZeltoCheckIn> diverseServiceGetZeltoCheckInData(DCDevice& device, quint32 timeout,
                                                                             OBLError* error);
    static std::shared_ptr<WSCollectionOfMSMediaCollectionZelto>
    RUDURMediaServiceGetZeltoMediaCollections(DCDevice& device, qint32 sourceType, qint32 mediaType, quint32 timeout,
                                              OBLError* andError);
    static std::shared_ptr<WSCollectionOfMSMediaFile>
    RUDURMediaServiceQueryMediaFiles(DCDevice& device, const WSMSQueryParameters& body, quint32 timeout,
                                     OBLError* error);
    static std::shared_ptr<WSMSMediaCollectionZelto>
    RUDURMediaServiceCreateZeltoMediaEvent(DCDevice& device, const QString& eventName, quint32 timeout,
                                           OBLError* error);
    static QString RUDURMediaServiceDeleteZeltoMediaEvent(DCDevice& device, qint32 sourceType,
                                                          const QString& collectionType, const QString& _id,
                                                          const WSLongArray& body, quint32 timeout, OBLError* error);
    static QString RUDURMediaServiceSplitToZeltoMediaEvent(DCDevice& device, qint32 sourceTypeSrc,
                                                           const QString& collectionTypeSrc, const QString& idSrc,
                                                           qint32 sourceTypeDst, const QString& collectionTypeDst,
                                                           const QString& idDst, const WSLongArray& body,
                                                           quint32 timeout, OBLError* error);
    static std::shared_ptr<WSMSMediaCollectionZelto>
    RUDURMediaServiceCreateAndSplitToZeltoMediaEvent(DCDevice& device, qint32 sourceTypeSrc,
                                                     const QString& collectionTypeSrc, const QString& idSrc,
                                                     const QString& eventName, const WSLongArray& body,
                                                     quint32 timeout, OBLError* error);
};
