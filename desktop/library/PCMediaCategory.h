#pragma once
// One row of the media database's category table: a source folder of the library.
#include <QString>

class PCMediaCategory
{
public:
    PCMediaCategory() = default;
    PCMediaCategory(QString categoryID, QString categoryName, QString categoryPath, qint64 categoryDate)
        : m_categoryID(std::move(categoryID)), m_categoryName(std::move(categoryName)),
          m_categoryPath(std::move(categoryPath)), m_categoryDate(categoryDate)
    {
    }

    const QString& categoryID() const { return m_categoryID; }
    void setCategoryID(QString value) { m_categoryID = std::move(value); }
    const QString& categoryName() const { return m_categoryName; }
    void setCategoryName(QString value) { m_categoryName = std::move(value); }
    const QString& categoryPath() const { return m_categoryPath; }
    void setCategoryPath(QString value) { m_categoryPath = std::move(value); }
    qint64 categoryDate() const { return m_categoryDate; }
    void setCategoryDate(qint64 value) { m_categoryDate = value; }

private:
    QString m_categoryID;
    QString m_categoryName;
    QString m_categoryPath;
    qint64 m_categoryDate = 0;
};
