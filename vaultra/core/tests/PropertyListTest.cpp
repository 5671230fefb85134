// Property-list files: every value kind the engine stores round-trips, both
// forms are read, and a failed write leaves the old file.
#include "PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

namespace {

// Hand-made binary lists: objects in order (object 0 first), references two
// bytes wide, offsets four; the trailer's fields may be changed afterwards.
struct BinaryList
{
    QList<QByteArray> objects;
    quint8 offsetSize = 4;
    quint8 refSize = 2;
    qint64 count = -1;       // -1: the number of objects
    qint64 top = 0;
    qint64 tableOffset = -1; // -1: where the table is
    qint64 firstOffset = -1; // -1: where object 0 is

    static QByteArray bigEndian(quint64 value, int width)
    {
        QByteArray bytes(width, '\0');
        for (int i = width - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return bytes;
    }
    static QByteArray marker(quint8 kind, qsizetype length)
    {
        if (length < 15)
            return QByteArray(1, char(kind << 4 | length));
        return QByteArray(1, char(kind << 4 | 0xF)) + char(0x13) + bigEndian(quint64(length), 8);
    }
    static QByteArray ascii(const QByteArray& text) { return marker(0x5, text.size()) + text; }
    static QByteArray utf16(const QString& text)
    {
        QByteArray bytes = marker(0x6, text.size());
        for (const QChar c : text)
            bytes += bigEndian(c.unicode(), 2);
        return bytes;
    }
    static QByteArray integer(quint8 widthNibble, quint64 value)
    {
        return QByteArray(1, char(0x10 | widthNibble)) + bigEndian(value, 1 << widthNibble);
    }
    static QByteArray array(const QList<int>& refs)
    {
        QByteArray bytes = marker(0xA, refs.size());
        for (int ref : refs)
            bytes += bigEndian(quint64(ref), 2);
        return bytes;
    }
    static QByteArray dict(const QList<int>& keys, const QList<int>& values)
    {
        QByteArray bytes = marker(0xD, keys.size());
        for (int ref : keys + values)
            bytes += bigEndian(quint64(ref), 2);
        return bytes;
    }

    QByteArray bytes() const
    {
        QByteArray out("bplist00");
        QList<qint64> offsets;
        for (const QByteArray& object : objects) {
            offsets.append(out.size());
            out += object;
        }
        if (firstOffset >= 0 && !offsets.isEmpty())
            offsets[0] = firstOffset;
        const qint64 table = out.size();
        for (qint64 offset : offsets)
            out += bigEndian(quint64(offset), offsetSize);
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(refSize);
        out += bigEndian(quint64(count < 0 ? objects.size() : count), 8);
        out += bigEndian(quint64(top), 8);
        out += bigEndian(quint64(tableOffset < 0 ? table : tableOffset), 8);
        return out;
    }
};

// A chain of n arrays, each holding the next twice: it expands to 2^n values.
BinaryList doublingArrays(int n)
{
    BinaryList list;
    for (int i = 0; i < n; ++i)
        list.objects.append(BinaryList::array({i + 1, i + 1}));
    list.objects.append(BinaryList::integer(0, 7));
    return list;
}

} // namespace

TEST(vaultraPropertyList, theBinaryReaderReadsWhatWritersWrite)
{
    // {"k": ["a", "\u00e9", -2, 2^64-1 (16 bytes), 1.5f, {}], "d": 2001-01-02} with shared
    // strings, as writers that share equal objects make them.
    BinaryList list;
    list.objects = {
        BinaryList::dict({1, 2}, {3, 4}),
        BinaryList::ascii("k"),
        BinaryList::ascii("d"),
        BinaryList::array({5, 6, 7, 8, 9, 10, 5}),
        QByteArray(1, char(0x33)) + BinaryList::bigEndian(0x40F5180000000000ULL, 8), // 86400.0
        BinaryList::ascii("a"),
        BinaryList::utf16(QStringLiteral("\u00e9")),
        BinaryList::integer(3, quint64(-2)),
        QByteArray(1, char(0x14)) + QByteArray(8, '\0') + QByteArray(8, char(0xFF)),
        QByteArray(1, char(0x22)) + BinaryList::bigEndian(0x3FC00000, 4),
        BinaryList::dict({}, {}),
    };
    QString error;
    const std::optional<QVariant> root = PropertyList::fromBytes(list.bytes(), &error);
    ASSERT_TRUE(root) << qPrintable(error);
    const QVariantMap map = root->toMap();
    EXPECT_EQ(map.value("k").toList(), (QVariantList{QStringLiteral("a"), QStringLiteral("\u00e9"), qint64(-2),
                                                     qint64(-1), 1.5, QVariantMap(), QStringLiteral("a")}));
    EXPECT_EQ(map.value("d").toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC));
}

TEST(vaultraPropertyList, damagedBinaryListsAreErrorsNeverAborts)
{
    struct Case
    {
        const char* name;
        std::function<BinaryList()> make;
        const char* said; // part of the error text
    };
    const auto single = [](const QByteArray& object) {
        BinaryList list;
        list.objects = {object};
        return list;
    };
    const Case cases[] = {
        {"a UTF-16 key holding a NUL",
         [] {
             BinaryList list;
             list.objects = {BinaryList::dict({1}, {2}), BinaryList::utf16(QStringLiteral("a\u0000b")),
                             BinaryList::integer(0, 1)};
             return list;
         },
         "NUL"},
        {"a key that is no text",
         [] {
             BinaryList list;
             list.objects = {BinaryList::dict({1}, {1}), BinaryList::integer(0, 1)};
             return list;
         },
         "no text"},
        {"a reference to no object",
         [] {
             BinaryList list;
             list.objects = {BinaryList::array({5})};
             return list;
         },
         "names no object"},
        {"an array that holds itself",
         [] {
             BinaryList list;
             list.objects = {BinaryList::array({1}), BinaryList::array({0})};
             return list;
         },
         "contains itself"},
        {"nesting deeper than the reader goes",
         [] {
             BinaryList list;
             for (int i = 0; i < 600; ++i)
                 list.objects.append(BinaryList::array({i + 1}));
             list.objects.append(BinaryList::integer(0, 1));
             return list;
         },
         "nested too deeply"},
        {"shared arrays expanding to 2^40 values", [] { return doublingArrays(40); }, "more values"},
        {"a text longer than the list",
         [&] { return single(QByteArray(1, char(0x5F)) + char(0x13) + BinaryList::bigEndian(1ULL << 62, 8)); },
         "runs past"},
        {"a UTF-16 text whose length overflows",
         [&] { return single(QByteArray(1, char(0x6F)) + char(0x13) + BinaryList::bigEndian(~0ULL, 8)); },
         "runs past"},
        {"an array whose length overflows",
         [&] { return single(QByteArray(1, char(0xAF)) + char(0x13) + BinaryList::bigEndian(~0ULL / 2 + 1, 8)); },
         "run past"},
        {"an integer cut off", [&] { return single(QByteArray(1, char(0x13)) + "\x01\x02"); }, "runs past"},
        {"an unknown marker", [&] { return single(QByteArray(1, char(0x70))); }, "unknown marker"},
        {"a date out of range",
         [&] { return single(QByteArray(1, char(0x33)) + BinaryList::bigEndian(0x7FF0000000000000ULL, 8)); },
         "date"},
        {"an offset table past the end",
         [&] {
             BinaryList list = single(BinaryList::integer(0, 1));
             list.tableOffset = 1 << 20;
             return list;
         },
         "offset table"},
        {"an object offset past the objects",
         [&] {
             BinaryList list = single(BinaryList::integer(0, 1));
             list.firstOffset = 4000;
             return list;
         },
         "offset lies outside"},
        {"an object offset inside the head",
         [&] {
             BinaryList list = single(BinaryList::integer(0, 1));
             list.firstOffset = 2;
             return list;
         },
         "offset lies outside"},
        {"an offset width of nine",
         [&] {
             BinaryList list = single(BinaryList::integer(0, 1));
             list.offsetSize = 9;
             return list;
         },
         "width"},
        {"a reference width of none",
         [&] {
             BinaryList list = single(BinaryList::integer(0, 1));
             list.refSize = 0;
             return list;
         },
         "width"},
        {"no objects",
         [&] {
             BinaryList list = single(BinaryList::integer(0, 1));
             list.count = 0;
             return list;
         },
         "object count"},
        {"a top object past the objects",
         [&] {
             BinaryList list = single(BinaryList::integer(0, 1));
             list.top = 1;
             return list;
         },
         "top object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(PropertyList::fromBytes(c.make().bytes(), &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.said))) << qPrintable(error);
    }
    // Only the trailer: the head and objects are missing.
    EXPECT_FALSE(PropertyList::fromBytes(QByteArray("bplist00") + QByteArray(32, '\0')));
}

TEST(vaultraPropertyList, theBinaryReaderReadsLargeListsAsLibplistWritesThem)
{
    // Over 64 KiB of objects: libplist writes offsets three bytes wide.
    QVariantList songs;
    for (int i = 0; i < 5000; ++i)
        songs.append(QVariantMap{{QStringLiteral("Name"), QStringLiteral("Song %1 \u00e9").arg(i)},
                                 {QStringLiteral("Track ID"), qint64(i)}, {QStringLiteral("Liked"), i % 2 == 0}});
    const QVariantMap root{{QStringLiteral("Tracks"), songs}};
    const std::optional<QByteArray> xml = PropertyList::toXML(root);
    ASSERT_TRUE(xml);
    QTemporaryDir folder;
    const QString xmlPath = QDir(folder.path()).filePath(QStringLiteral("list.xml"));
    const QString binaryPath = QDir(folder.path()).filePath(QStringLiteral("list.bin"));
    QFile xmlFile(xmlPath);
    ASSERT_TRUE(xmlFile.open(QIODevice::WriteOnly));
    xmlFile.write(*xml);
    xmlFile.close();
    // libplist's own converter (libplist-utils) writes the binary form.
    ASSERT_EQ(QProcess::execute(QStringLiteral("plistutil"),
                                {QStringLiteral("-i"), xmlPath, QStringLiteral("-o"), binaryPath, QStringLiteral("-f"),
                                 QStringLiteral("bin")}),
              0);
    QString error;
    const std::optional<QVariantMap> back = PropertyList::readDictionary(binaryPath, &error);
    ASSERT_TRUE(back) << qPrintable(error);
    EXPECT_EQ(*back, root);
}

TEST(vaultraPropertyList, sharedObjectsWithinTheBudgetReadOnceAndStayShared)
{
    // 2^12 values from 13 objects: within the budget of any list.
    QString error;
    const std::optional<QVariant> root = PropertyList::fromBytes(doublingArrays(12).bytes(), &error);
    ASSERT_TRUE(root) << qPrintable(error);
    QVariant at = *root;
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(at.toList().size(), 2);
        at = at.toList().at(1);
    }
    EXPECT_EQ(at, qint64(7));
}

TEST(vaultraPropertyList, damagedXMLListsAreErrorsNeverAborts)
{
    const QByteArray deep = QByteArray("<plist>") + QByteArray("<array>").repeated(200000)
        + QByteArray("</array>").repeated(200000) + "</plist>";
    struct Case
    {
        const char* name;
        QByteArray xml;
        const char* said;
    };
    const Case cases[] = {
        {"200,000 nested arrays", deep, "nested too deeply"},
        {"a key without a value", "<plist><dict><key>a</key></dict></plist>", "no value"},
        {"a value without a key", "<plist><dict><string>a</string></dict></plist>", "without its key"},
        {"an unknown element", "<plist><thing/></plist>", "no property-list element"},
        {"an element inside a string", "<plist><string>a<b/></string></plist>", "line 1"},
        {"an integer that is no number", "<plist><integer>12abc</integer></plist>", "no number"},
        {"an integer below the 64-bit range", "<plist><integer>-9223372036854775809</integer></plist>", "no number"},
        {"data that is no Base64", "<plist><data>!!!!</data></plist>", "Base64"},
        {"a date that is no date", "<plist><date>yesterday</date></plist>", "no date"},
        {"an unclosed list", "<plist><dict><key>a</key><true/>", "line 1"},
        {"an empty plist", "<plist/>", "no value"},
        {"text that is no XML", "not a plist", "line 1"},
        {"a NUL character reference in a key", "<plist><dict><key>a&#0;b</key><true/></dict></plist>", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(PropertyList::fromBytes(c.xml, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.said))) << qPrintable(error);
    }
}

TEST(vaultraPropertyList, theXMLReaderTakesWhatOtherWritersWrite)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\"><dict>"
                           "<!-- a comment --><key>hex</key><integer> 0x10 </integer>"
                           "<key>big</key><integer>18446744073709551615</integer>"
                           "<key>real</key><real>1e3</real><key>inf</key><real>-infinity</real>"
                           "<key>data</key><data>\n\tAAE C/w==\n</data>"
                           "<key>date</key><date>2001-01-01T00:00:01Z</date>"
                           "<key>text</key><string><![CDATA[x<y]]> &amp; caf&#233;</string>"
                           "<key>empty</key><array/>"
                           "</dict></plist>";
    QString error;
    const std::optional<QVariant> root = PropertyList::fromBytes(xml, &error);
    ASSERT_TRUE(root) << qPrintable(error);
    const QVariantMap map = root->toMap();
    EXPECT_EQ(map.value("hex"), qint64(16));
    EXPECT_EQ(map.value("big"), qint64(-1));
    EXPECT_EQ(map.value("real"), 1000.0);
    EXPECT_EQ(map.value("inf").toDouble(), -HUGE_VAL);
    EXPECT_EQ(map.value("data").toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
    EXPECT_EQ(map.value("date").toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1), Qt::UTC));
    EXPECT_EQ(map.value("text").toString(), QStringLiteral("x<y & caf\u00e9"));
    EXPECT_EQ(map.value("empty").toList(), QVariantList());
    // A bare value stands for its list.
    EXPECT_EQ(PropertyList::fromBytes("<true/>"), QVariant(true));
    // Texts keep what the writer put in raw: line ends and control characters.
    const QVariantMap raw{{QStringLiteral("raw\u0001"), QStringLiteral("a\u0001\r\nb\rc\u001f")}};
    const std::optional<QByteArray> written = PropertyList::toXML(raw);
    ASSERT_TRUE(written);
    EXPECT_EQ(PropertyList::fromBytes(*written), QVariant(raw));
}
