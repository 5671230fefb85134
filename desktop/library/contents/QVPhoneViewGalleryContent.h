#pragma once
// One photo or video on the phone, as the phone gallery lists it. Its
// identity is the phone path exactly as the phone reported it; lookups
// across paths go through PCMediaKey, since phone storage ignores case.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>

class QVPhoneViewGalleryContent
{
public:
    enum ThumbnailState : qint64 { NotLoaded = 0, Loading = 1, Finished = 2 };

    QVPhoneViewGalleryContent() = default;
    QVPhoneViewGalleryContent(const QVPhoneViewGalleryContent&) = delete;
    QVPhoneViewGalleryContent& operator=(const QVPhoneViewGalleryContent&) = delete;

    const QString& uuid() const { return m_uuid; }
    void setUuid(QString value) { m_uuid = std::move(value); }
    const QString& name() const { return m_name; }
    void setName(QString value) { m_name = std::move(value); }
    const QString& path() const { return m_path; }
    void setPath(QString value) { m_path = std::move(value); }
    const QString& type() const { return m_type; }
    void setType(QString value) { m_type = std::move(value); }
    quint64 size() const { return m_size; }
    void setSize(quint64 value) { m_size = value; }
    // Seconds since 1970.
    double date() const { return m_date; }
    void setDate(double value) { m_date = value; }

    // Written on the thumbnail lane while pages read it.
    QImage thumbnail() const;
    void setThumbnail(const QImage& value);
    qint64 thumbnailState() const { return m_thumbnailState.load(); }
    void setThumbnailState(qint64 value) { m_thumbnailState.store(value); }
    // Moves the state from expected to desired; false when it was not expected.
    bool exchangeThumbnailState(qint64 expected, qint64 desired)
    {
        return m_thumbnailState.compare_exchange_strong(expected, desired);
    }

    // The form in which a phone item joins the shared selection.
    QVariantMap selectedMediaDict() const;
    QString description() const;

    // A keyed archive of every field; decoding a truncated or foreign
    // archive gives null.
    QByteArray archive() const;
    static std::shared_ptr<QVPhoneViewGalleryContent> unarchive(const QByteArray& data);

    // A name from the phone's media store made safe to name anything here:
    // no control characters, no "/", never "." or "..".
    static QString cleanedName(const QString& phoneName);

private:
    QString m_uuid;
    QString m_name;
    QString m_path;
    QString m_type;
    quint64 m_size = 0;
    double m_date = 0;
    mutable std::mutex m_thumbnailLock;
    QImage m_thumbnail;
    std::atomic<qint64> m_thumbnailState{NotLoaded};
};

using QVPhoneViewGalleryContentPtr = std::shared_ptr<QVPhoneViewGalleryContent>;
