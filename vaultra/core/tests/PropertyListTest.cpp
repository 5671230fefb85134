// Property-list files: every value kind the engine stores round-trips, both
// forms are read, and a failed write leaves the old file.
#include "PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(vaultraPropertyList, valuesRoundTripThroughTheXMLForm)
{
    const QVariantMap values{
        {QStringLiteral("text"), QStringLiteral("Zo\u00eb \u5f20 & <x>")},
        {QStringLiteral("empty"), QString(QLatin1String(""))},
        {QStringLiteral("stamp"), qint64(1388631845000)},
        {QStringLiteral("negative"), qint64(-5)},
        {QStringLiteral("largest"), qint64(9223372036854775807LL)},
        {QStringLiteral("real"), 1388631845.25},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(1388631845000, Qt::UTC)},
        {QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two")}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("-5"), qint64(7)}}},
        {QStringLiteral("\u00e9t\u00e9"), qint64(1)},
    };
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("values.plist"));
    ASSERT_TRUE(PropertyList::write(path, values));
    const auto back = PropertyList::readDictionary(path);
    ASSERT_TRUE(back);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_EQ(back->value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(back->size(), values.size());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("values.plist")})
        << "no temporary file stays";
}

TEST(vaultraPropertyList, theBinaryFormIsReadAndBrokenFilesAreNone)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    auto put = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // Python's plistlib.dumps({"a": 1}, fmt=FMT_BINARY).
    const std::optional<QVariant> fromBinary = PropertyList::fromBytes(QByteArray::fromHex(
        "62706c6973743030d1010251611001080b0d000000000000010100000000000000030000000000000000000000000000000f"));
    ASSERT_TRUE(fromBinary);
    EXPECT_EQ(fromBinary->toMap().value(QStringLiteral("a")), qint64(1));

    EXPECT_FALSE(PropertyList::read(dir.filePath(QStringLiteral("missing.plist"))));
    EXPECT_FALSE(PropertyList::read(put("text.plist", "not a plist")));
    EXPECT_FALSE(PropertyList::readDictionary(put("array.plist", *PropertyList::toXML(QVariantList{1}))));
    EXPECT_FALSE(PropertyList::read(put("empty.plist", QByteArray())));

    // A value without a property-list form writes nothing and keeps the file.
    const QString kept = put("kept.plist", *PropertyList::toXML(QVariantMap{{QStringLiteral("a"), qint64(1)}}));
    EXPECT_FALSE(PropertyList::write(kept, QVariantMap{{QStringLiteral("a"), QVariant::fromValue(QPointF(1, 2))}}));
    EXPECT_EQ(PropertyList::readDictionary(kept)->value(QStringLiteral("a")), qint64(1));
}
