#include "OBLGEOInfo.h"

OBLGEOInfo::OBLGEOInfo(double latitude, double longitude) : m_latitude(latitude), m_longitude(longitude)
{
}

OBLGEOInfo::OBLGEOInfo(double latitude, double longitude, QString country, QString administrativeArea,
                       QString subAdministrativeArea, QString locality, QString subLocality)
    : m_latitude(latitude),
      m_longitude(longitude),
      m_country(std::move(country)),
      m_administrativeArea(std::move(administrativeArea)),
      m_subAdministrativeArea(std::move(subAdministrativeArea)),
      m_locality(std::move(locality)),
      m_subLocality(std::move(subLocality))
{
}
