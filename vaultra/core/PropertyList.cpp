#include "PropertyList.h"

#include "PropertyListReader.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <plist/plist.h>

#include <cmath>
#include <memory>

namespace {

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Property-list dates count from 1 January 2001.
constexpr qint64 plistEpoch = 978307200;

// The file-level size cap: indexes and records are small, and a huge file
// is not one of ours.
constexpr qint64 readLimit = 256LL * 1024 * 1024;

std::nullopt_t failed(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// Null for a value that has no property-list form.
plist_t toNode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble()) ? plist_new_real(value.toDouble()) : nullptr;
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        return plist_new_string(text.constData());
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch() - plistEpoch * 1000;
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        return plist_new_date(int32_t(seconds), int32_t((msecs - seconds * 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        PlistPtr array(plist_new_array());
        for (const QVariant& item : value.toList()) {
            plist_t node = toNode(item);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t node = toNode(it.value());
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        return dict.release();
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QVariant> PropertyList::fromBytes(const QByteArray& bytes, QString* error)
{
    if (bytes.isEmpty())
        return failed(error, QStringLiteral("the property list is empty"));
    if (bytes.size() > readLimit)
        return failed(error, QStringLiteral("the property list is larger than %1 bytes").arg(readLimit));
    return PropertyListReader::read(bytes, error);
}

std::optional<QVariant> PropertyList::read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(error, QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    if (file.size() > readLimit)
        return failed(error, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(readLimit));
    QString why;
    std::optional<QVariant> root = fromBytes(file.readAll(), &why);
    if (!root)
        return failed(error, QStringLiteral("%1: %2").arg(path, why));
    return root;
}

std::optional<QVariantMap> PropertyList::readDictionary(const QString& path, QString* error)
{
    const std::optional<QVariant> root = read(path, error);
    if (!root)
        return std::nullopt;
    if (root->typeId() != QMetaType::QVariantMap) {
        failed(error, QStringLiteral("%1: the property list holds no dictionary").arg(path));
        return std::nullopt;
    }
    return root->toMap();
}

std::optional<QByteArray> PropertyList::toXML(const QVariant& value)
{
    const PlistPtr root(toNode(value));
    if (!root)
        return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    const std::unique_ptr<char, void (*)(char*)> text(xml, plist_to_xml_free);
    return QByteArray(xml, qsizetype(length));
}

bool PropertyList::write(const QString& path, const QVariant& value)
{
    const std::optional<QByteArray> xml = toXML(value);
    if (!xml)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(*xml) != xml->size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
