#pragma once
// One reverse-geocoded place: the point asked for and the place's texts in
// the user's language, any of them possibly absent (a null text).
#include <QString>

#include <mutex>

class OBLGEOInfo
{
public:
    OBLGEOInfo(double latitude, double longitude);
    OBLGEOInfo(double latitude, double longitude, QString country, QString administrativeArea,
               QString subAdministrativeArea, QString locality, QString subLocality);

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    const QString& country() const { return m_country; }
    void setCountry(QString value) { m_country = std::move(value); }
    const QString& administrativeArea() const { return m_administrativeArea; }
    void setAdministrativeArea(QString value) { m_administrativeArea = std::move(value); }
    const QString& subAdministrativeArea() const { return m_subAdministrativeArea; }
    void setSubAdministrativeArea(QString value) { m_subAdministrativeArea = std::move(value); }
    const QString& locality() const { return m_locality; }
    void setLocality(QString value) { m_locality = std::move(value); }
    const QString& subLocality() const { return m_subLocality; }
    void setSubLocality(QString value) { m_subLocality = std::move(value); }

private:
    double m_latitude = 0;
    double m_longitude = 0;
    QString m_country;
    QString m_administrativeArea;
    QString m_subAdministrativeArea;
    QString m_locality;
    QString m_subLocality;
};
