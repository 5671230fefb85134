#pragma once
// The camera's names of burst pictures ("IMAG0001_BURST002.jpg", selfie
// bursts with "_SELFIE") and the counter record used when photos of bursts
// are counted. Every test matches the whole file name, case ignored.
#include <QList>
#include <QString>

#include <memory>

class PCBurst
{
public:
    PCBurst() = delete;

    // "_BURST", or "_SELFIE" for a name that holds only that.
    static QString findburstType(const QString& name);
    // YES for a burst picture; cover tells whether it is the burst's cover shot.
    static bool isBurstImage(const QString& name, bool* isCover = nullptr);
    // The part of the name before its token; null when the token is absent.
    static QString burstName(const QString& name);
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
