#pragma once
// A dictionary whose operations are serialised by one lock.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <mutex>

class DCThreadSafeMutableDictionary
{
public:
    DCThreadSafeMutableDictionary() = default;
    explicit DCThreadSafeMutableDictionary(qsizetype capacity);
    // The i-th object under the i-th key; extra keys or objects are ignored.
    DCThreadSafeMutableDictionary(const QVariantList& objects, const QStringList& keys);

    void setObject(const QVariant& object, const QString& key);
    void removeObjectForKey(const QString& key);
    qsizetype count() const;
    // Invalid when the key is not there.
    QVariant objectForKey(const QString& key) const;
    // The keys at the moment of the call: the walk is safe while other
    // threads change the dictionary.
    QStringList keyEnumerator() const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QVariant> m_dictionary;
};
