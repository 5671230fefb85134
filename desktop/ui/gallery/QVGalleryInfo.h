#pragma once
// What the photo information pane shows of one file: its name, date text,
// extension, resolution text (empty for files on the phone) and size text.
#include <QString>

class QVGalleryInfo
{
public:
    const QString& name() const { return m_name; }
    void setName(QString value) { m_name = std::move(value); }
    const QString& date() const { return m_date; }
    void setDate(QString value) { m_date = std::move(value); }
    const QString& format() const { return m_format; }
    void setFormat(QString value) { m_format = std::move(value); }
    const QString& resolution() const { return m_resolution; }
    void setResolution(QString value) { m_resolution = std::move(value); }
    const QString& size() const { return m_size; }
    void setSize(QString value) { m_size = std::move(value); }

private:
    QString m_name;
    QString m_date;
    QString m_format;
    QString m_resolution;
    QString m_size;
};
