#pragma once
// The camera's names for the pictures of one burst: IMAG<digits> then the
// burst token ("_BURST", or "_SELFIE" for a selfie burst) and digits, the
// cover shot ending in "_COVER". Names are file names with extension; case
// is ignored. PCBurstName counts the photos of one burst.
#include <QList>
#include <QString>

#include <memory>

class PCBurst
{
public:
    PCBurst() = delete;

    // "_SELFIE" for a name that holds it and no "_BURST"; "_BURST" otherwise.
    static QString findburstType(const QString& name);
    // YES for a burst image; cover (when given) tells the cover shot.
    static bool isBurstImage(const QString& name, bool* isCover = nullptr);
    // The name up to its burst token; null when the token is absent.
    static QString burstName(const QString& name);
    // 0 no burst, 1 burst, 2 selfie burst.
    static int burstType(const QString& name);
};

class PCBurstName
{
public:
    static std::shared_ptr<PCBurstName> burstNameWith(const QString& burstName, const QString& burstPath);

    const QString& burstName() const { return m_burstName; }
    const QString& burstPath() const { return m_burstPath; }
    quint64 count() const { return m_count; }
    void setCount(quint64 value) { m_count = value; }
    QString description() const;

    // Drops the records counted fewer than two times.
    static void removeFakeBurst(QList<std::shared_ptr<PCBurstName>>& records);

private:
    QString m_burstName;
    QString m_burstPath;
    quint64 m_count = 1;
};
