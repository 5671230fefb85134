// Every record class against its transcribed table (tests/expected/), every
// class of the library transcribed, the bits that callers set by value, and
// each family's golden document: a fully filled object of every class
// written, then read back (children reversed, repeated and mixed with unknown
// ones) and written again to the same bytes.
//
// ORBILO_REWRITE_FIXTURES=1 rewrites the golden documents instead of
// comparing them; review the difference before committing it.
#include "WSTestSupport.h"

#include "ExpectedTables.h"
#include "WSClassInfo.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cstdlib>

namespace {

using expected::Family;
using expected::Field;

// The property a row names: given, or the element's with "." written "_",
// and "id" and "Protocol" with a leading "_".
QString propertyOf(const Field& field)
{
    if (field.property)
        return QString::fromLatin1(field.property);
    QString property = QString::fromLatin1(field.element);
    property.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (property == u"id" || property == u"Protocol")
        property.prepend(QLatin1Char('_'));
    return property;
}

struct Bit {
    int mask;
    quint32 value;
};

// A row's bit: stated, or that of its place.
Bit bitOf(const Field& field, int k)
{
    if (field.mask)
        return {field.mask, field.value};
    return {k / 32 + 1, quint32(1) << (k % 32)};
}

QString classNameFor(const QString& typeName)
{
    return QStringLiteral("WS") + QString(typeName).replace(QLatin1Char('.'), QLatin1Char('_'));
}

TEST(conduoWSClassTables, everyClassHasItsTranscribedTable)
{
    for (const Family& family : expected::families()) {
        for (const expected::Class& expectedClass : family.classes) {
            SCOPED_TRACE(expectedClass.className);
            const WSClassInfo& info = expectedClass.classInfo();
            EXPECT_EQ(info.typeName(), QString::fromLatin1(expectedClass.typeName));
            EXPECT_EQ(classNameFor(info.typeName()), QString::fromLatin1(expectedClass.className));
            EXPECT_EQ(info.shape(), expectedClass.shape);
            ASSERT_EQ(info.fieldCount(), int(expectedClass.fields.size()));
            int maskCount = 0;
            QSet<QString> childNames;
            for (int k = 0; k < info.fieldCount(); ++k) {
                const Field& want = expectedClass.fields[std::size_t(k)];
                const WSFieldInfo& field = info.fields()[std::size_t(k)];
                SCOPED_TRACE(want.element);
                EXPECT_EQ(field.elementName, QString::fromLatin1(want.element));
                EXPECT_EQ(field.property, propertyOf(want));
                EXPECT_EQ(field.kind, want.kind);
                EXPECT_EQ(field.place, want.place);
                if (want.nested) {
                    ASSERT_TRUE(field.objectClass);
                    EXPECT_EQ(field.objectClass().typeName(), QString::fromLatin1(want.nested));
                } else {
                    EXPECT_FALSE(field.objectClass);
                }
                EXPECT_EQ(field.itemName, QString::fromLatin1(want.readUnder ? want.readUnder : ""));
                ASSERT_EQ(field.moreItems.size(), want.moreItems.size());
                for (std::size_t i = 0; i < want.moreItems.size(); ++i) {
                    EXPECT_EQ(field.moreItems[i].elementName, QString::fromLatin1(want.moreItems[i].first));
                    EXPECT_EQ(field.moreItems[i].itemClass().typeName(), QString::fromLatin1(want.moreItems[i].second));
                }
                EXPECT_EQ(field.writeEscape != nullptr, want.escapedTwice);
                const Bit bit = bitOf(want, k);
                EXPECT_EQ(field.mask, bit.mask);
                EXPECT_EQ(field.bitMask(), bit.value);
                maskCount = std::max(maskCount, bit.mask);
                if (field.place == WSPlace::Child) {
                    EXPECT_FALSE(childNames.contains(field.elementName)) << "element named twice";
                    childNames.insert(field.elementName);
                }
            }
            EXPECT_EQ(info.maskCount(), maskCount);
        }
    }
}

// The record classes that the library's headers declare.
QStringList declaredRecordClasses()
{
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*WS_RECORD\((WS\w+),)"),
                                                QRegularExpression::MultilineOption);
    QStringList classes;
    const QDir folder(QStringLiteral(CONDUO_WSOBJECTS_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("WS*.h")}, QDir::Files)) {
        QFile header(folder.filePath(name));
        EXPECT_TRUE(header.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QString source = QString::fromUtf8(header.readAll());
        for (auto match = declaration.globalMatch(source); match.hasNext();)
            classes.append(match.next().captured(1));
    }
    return classes;
}

TEST(conduoWSClassTables, everyRecordClassOfTheLibraryIsTranscribedOnce)
{
    QMap<QString, int> transcribed;
    for (const Family& family : expected::families()) {
        for (const expected::Class& expectedClass : family.classes)
            ++transcribed[QString::fromLatin1(expectedClass.className)];
    }
    const QStringList declared = declaredRecordClasses();
    EXPECT_GT(declared.size(), 40);
    for (const QString& className : declared)
        EXPECT_EQ(transcribed.value(className), 1) << qPrintable(className);
    for (auto it = transcribed.cbegin(); it != transcribed.cend(); ++it)
        EXPECT_TRUE(declared.contains(it.key())) << qPrintable(it.key()) << " is not declared in a header";
}

const expected::Class* findClass(const char* className)
{
    for (const Family& family : expected::families()) {
        for (const expected::Class& expectedClass : family.classes) {
            if (qstrcmp(expectedClass.className, className) == 0)
                return &expectedClass;
        }
    }
    return nullptr;
}

int fieldNumber(const WSClassInfo& info, const QString& property)
{
    for (int k = 0; k < info.fieldCount(); ++k) {
        if (info.fields()[std::size_t(k)].property == property)
            return k;
    }
    return -1;
}

// The bits that callers set by value: in the table, and set by reading an
// element whose one child is the field's.
TEST(conduoWSClassTables, theBitsCallersSetByValueAreKept)
{
    int count = 0;
    for (const Family& family : expected::families()) {
        for (const expected::NamedBit& named : family.namedBits) {
            SCOPED_TRACE(std::string(named.className) + "." + named.property);
            ++count;
            const expected::Class* expectedClass = findClass(named.className);
            ASSERT_TRUE(expectedClass);
            const WSClassInfo& info = expectedClass->classInfo();
            const int k = fieldNumber(info, QString::fromLatin1(named.property));
            ASSERT_GE(k, 0);
            const WSFieldInfo& field = info.fields()[std::size_t(k)];
            EXPECT_EQ(field.mask, named.mask);
            EXPECT_EQ(field.bitMask(), named.value);

            WSXMLElement element(QStringLiteral("r"));
            if (field.place == WSPlace::Attribute)
                element.addAttribute({field.elementName, QString(), QString()});
            else if (field.place == WSPlace::Child)
                element.addChild(std::make_unique<WSXMLElement>(field.elementName));
            const WSObjectPtr object = WSObject::readFromXML(info, element, nullptr);
            ASSERT_TRUE(object);
            for (int mask = 1; mask <= info.maskCount(); ++mask)
                EXPECT_EQ(object->bitmap(mask), mask == named.mask ? named.value : 0u) << "mask " << mask;
        }
    }
    EXPECT_GT(count, 0);
}

// Golden documents.

QString sampleText(const Field& field)
{
    return QString::fromLatin1(*field.element ? field.element : "content") + QString::fromUtf8(" & <\xc3\xa9>");
}

WSValue sampleValue(const Field& field, int k)
{
    switch (field.kind) {
    case WSKind::Int:
        return qint32(k * 3 - 5);
    case WSKind::LongLong:
        return qint64(1099511627776LL + k);
    case WSKind::Float:
        return float(k) + 0.25f;
    case WSKind::Bool:
        return k % 2 == 1;
    default:
        return sampleText(field);
    }
}

// Every field of the class filled and marked present, nested objects and
// list items as new (empty) objects of their classes.
WSObjectPtr filledObject(const expected::Class& expectedClass)
{
    const WSClassInfo& info = expectedClass.classInfo();
    WSObjectPtr object = info.create();
    for (int k = 0; k < int(expectedClass.fields.size()); ++k) {
        const Field& want = expectedClass.fields[std::size_t(k)];
        const WSFieldInfo& field = info.fields()[std::size_t(k)];
        switch (want.kind) {
        case WSKind::Object:
            object->setValueAt(k, field.objectClass().create());
            break;
        case WSKind::ObjectList: {
            WSObjectList items{field.objectClass().create(), field.objectClass().create()};
            for (const WSItemAlternative& alternative : field.moreItems)
                items.append(alternative.itemClass().create());
            object->setValueAt(k, items);
            break;
        }
        case WSKind::TextList:
            object->setValueAt(k, QStringList{QStringLiteral("a & b"), QString()});
            break;
        case WSKind::IntList:
            object->setValueAt(k, QList<qint32>{7, -1});
            break;
        case WSKind::LongLongList:
            object->setValueAt(k, QList<qint64>{1099511627776LL, -1});
            break;
        default:
            object->setValueAt(k, sampleValue(want, k));
        }
        const Bit bit = bitOf(want, k);
        object->setBitmap(bit.mask, object->bitmap(bit.mask) | bit.value);
    }
    return object;
}

QString elementNameFor(const expected::Class& expectedClass)
{
    return QString::fromLatin1(expectedClass.className).mid(2);
}

// One class per line, so that a change shows as the lines of its classes.
QByteArray familyDocument(const Family& family)
{
    const QByteArray head = WS_DECLARATION "<" + QByteArray(family.name) + WS_NAMESPACES ">\n";
    QByteArray document = head;
    for (const expected::Class& expectedClass : family.classes) {
        // A fresh object writes its type alone, whatever its class.
        const WSObjectPtr fresh = expectedClass.classInfo().create();
        EXPECT_TRUE(fresh->toXML(QStringLiteral("r"))->children().empty()) << expectedClass.className;
        const WSObjectPtr filled = filledObject(expectedClass);
        QByteArray element = WSXMLDocument::XMLDataWithRootElement(*filled->toXML(elementNameFor(expectedClass)));
        EXPECT_EQ(filled->toXMLDocument(elementNameFor(expectedClass)).toStdString(), element.toStdString())
            << expectedClass.className;
        element.remove(0, qsizetype(sizeof(WS_DECLARATION) - 1));
        element.replace(WS_NAMESPACES, "");
        document += element + '\n';
    }
    return document + "</" + family.name + ">\n";
}

QString goldenPath(const Family& family)
{
    return QStringLiteral(CONDUO_EXPECTED_DIR "/") + QString::fromLatin1(family.name) + QStringLiteral(".xml");
}

std::string bytes(const QByteArray& data)
{
    return data.toStdString();
}

bool rewriting()
{
    return qEnvironmentVariableIntValue("ORBILO_REWRITE_FIXTURES") == 1;
}

std::unique_ptr<WSXMLElement> copyOf(const WSXMLElement& element)
{
    auto copy = std::make_unique<WSXMLElement>(element.name(), element.namespaceURI());
    for (const WSXMLAttribute& attribute : element.attributes())
        copy->addAttribute(attribute);
    struct Copier {
        WSXMLElement& to;
        void text(QStringView piece) { to.appendText(piece.toString()); }
        void element(const WSXMLElement& child) { to.addChild(copyOf(child)); }
    };
    element.visitContent(Copier{*copy});
    return copy;
}

// The record's children in reverse order, each followed by a second child of
// the same name, with an unknown child first: reading must take each field
// once, from its first child.
std::unique_ptr<WSXMLElement> shuffled(const WSXMLElement& element)
{
    auto mixed = std::make_unique<WSXMLElement>(element.name(), element.namespaceURI());
    for (const WSXMLAttribute& attribute : element.attributes())
        mixed->addAttribute(attribute);
    auto unknown = std::make_unique<WSXMLElement>(QStringLiteral("unknownChild"));
    unknown->setStringValue(QStringLiteral("1"));
    mixed->addChild(std::move(unknown));
    for (auto child = element.children().rbegin(); child != element.children().rend(); ++child) {
        mixed->addChild(copyOf(**child));
        auto decoy = std::make_unique<WSXMLElement>((*child)->name());
        decoy->setStringValue(QStringLiteral("decoy"));
        mixed->addChild(std::move(decoy));
    }
    return mixed;
}

void expectReadsBack(const expected::Class& expectedClass, const WSXMLElement& element)
{
    const WSClassInfo& info = expectedClass.classInfo();
    const QByteArray written = WSXMLDocument::XMLDataWithRootElement(element);
    QMap<int, quint32> masks;
    for (int k = 0; k < int(expectedClass.fields.size()); ++k) {
        const Bit bit = bitOf(expectedClass.fields[std::size_t(k)], k);
        masks[bit.mask] |= bit.value;
    }
    std::unique_ptr<WSXMLElement> input =
        expectedClass.shape == WSShape::Record ? shuffled(element) : copyOf(element);
    OBLError error;
    const WSObjectPtr object = WSObject::readFromXML(info, *input, &error);
    ASSERT_TRUE(object) << qPrintable(error.localizedDescription());
    for (int mask = 1; mask <= info.maskCount(); ++mask)
        EXPECT_EQ(object->bitmap(mask), masks.value(mask)) << "mask " << mask;
    // A text written escaped twice reads back escaped once (reading does not
    // undo the step); with its first value again it writes the same bytes.
    for (int k = 0; k < int(expectedClass.fields.size()); ++k) {
        const Field& want = expectedClass.fields[std::size_t(k)];
        if (!want.escapedTwice)
            continue;
        const QString sample = sampleText(want);
        EXPECT_EQ(WSText::get(object->valueAt(k)), info.fields()[std::size_t(k)].writeEscape(sample));
        object->setValueAt(k, sample);
    }
    EXPECT_EQ(bytes(WSXMLDocument::XMLDataWithRootElement(*object->toXML(element.name()))), bytes(written));
    EXPECT_EQ(bytes(object->toXMLDocument(element.name())), bytes(written));
}

TEST(conduoWSClassTables, eachFamilyWritesAndReadsBackItsGoldenDocument)
{
    for (const Family& family : expected::families()) {
        SCOPED_TRACE(family.name);
        const QByteArray document = familyDocument(family);
        if (rewriting()) {
            QSaveFile file(goldenPath(family));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(document);
            ASSERT_TRUE(file.commit());
        }
        QFile file(goldenPath(family));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(goldenPath(family));
        const QByteArray golden = file.readAll();
        EXPECT_EQ(bytes(document), bytes(golden));

        const std::unique_ptr<WSXMLElement> root = parseXML(golden);
        ASSERT_TRUE(root);
        ASSERT_EQ(root->children().size(), family.classes.size());
        // Each child is read and written again on its own.
        for (std::size_t i = 0; i < family.classes.size(); ++i) {
            SCOPED_TRACE(family.classes[i].className);
            EXPECT_EQ(root->children()[i]->name(), elementNameFor(family.classes[i]));
            expectReadsBack(family.classes[i], *root->children()[i]);
        }
    }
}

} // namespace
