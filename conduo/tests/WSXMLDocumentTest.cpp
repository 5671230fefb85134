// Reading reply documents and writing request documents in the phone's form.
#include "WSTestSupport.h"

#include <QList>

namespace {

std::unique_ptr<WSXMLElement> element(const char* name, const char* text = nullptr)
{
    auto e = std::make_unique<WSXMLElement>(QString::fromLatin1(name));
    if (text)
        e->setStringValue(QString::fromUtf8(text));
    return e;
}

TEST(conduoWSXMLDocument, writesTheDeclarationNamespacesAndNoWhiteSpace)
{
    auto root = element("AccountInformations");
    auto account = element("accountInformation");
    account->addAttribute({QStringLiteral("xsi:type"), QString::fromLatin1(orbilo::XmlSchemaInstanceNamespace),
                           QStringLiteral("PSAccountInformation")});
    account->addChild(element("accountname", ""));
    account->addChild(element("accounttype", "com.example"));
    root->addChild(std::move(account));
    root->addChild(element("empty"));

    EXPECT_EQ(WSXMLDocument::XMLDataWithRootElement(*root),
              QByteArray(WS_DECLARATION "<AccountInformations" WS_NAMESPACES ">"
                                        R"(<accountInformation xsi:type="PSAccountInformation">)"
                                        "<accountname/><accounttype>com.example</accounttype>"
                                        "</accountInformation><empty/></AccountInformations>"));
    EXPECT_EQ(QByteArray(WS_DECLARATION).size(), 38);
}

TEST(conduoWSXMLDocument, escapesTextAndAttributesByteByByteAsThePhoneDoes)
{
    auto root = element("r", "\"&'<>\t\n\r\x01\x1f\x7f" "caf\xc3\xa9 \xe2\x98\x95");
    root->addAttribute({QStringLiteral("b"), QString(), QStringLiteral("x\"<&>'\x02")});
    root->addAttribute({QStringLiteral("xsi:type"), QString::fromLatin1(orbilo::XmlSchemaInstanceNamespace),
                        QStringLiteral("T")});
    root->addAttribute({QStringLiteral("a"), QString(), QStringLiteral("1")});

    EXPECT_EQ(WSXMLDocument::XMLDataWithRootElement(*root),
              QByteArray(WS_DECLARATION "<r" WS_NAMESPACES
                                        R"( a="1" b="x&quot;&lt;&amp;&gt;&apos;" xsi:type="T">)"
                                        "&quot;&amp;&apos;&lt;&gt;\t\n\r\x7f" "caf\xc3\xa9 \xe2\x98\x95</r>"));

    // A text made only of dropped control bytes leaves the element empty.
    EXPECT_EQ(WSXMLDocument::XMLDataWithRootElement(*element("r", "\x01\x02")),
              QByteArray(WS_DECLARATION "<r" WS_NAMESPACES "/>"));
}

// Long texts, escapes at every offset and control bytes after the first
// non-ASCII character come out as a byte-by-byte escape of the UTF-8 would.
TEST(conduoWSXMLDocument, escapesLongAndMixedTextsLikeTheByteByByteForm)
{
    const QByteArray longAscii = QByteArray("abc<&>\"'\x01").repeated(100);
    const QByteArray longEscaped = QByteArray("abc&lt;&amp;&gt;&quot;&apos;").repeated(100);
    const struct {
        QByteArray text;
        QByteArray written;
    } cases[] = {
        {longAscii, longEscaped},
        {QByteArray(300, 'x') + "<", QByteArray(300, 'x') + "&lt;"},
        {"\xc3\xa9\x01<\t\x1f&", "\xc3\xa9&lt;\t&amp;"},
        {longAscii + "\xe2\x98\x95" + longAscii, longEscaped + "\xe2\x98\x95" + longEscaped},
    };
    for (const auto& c : cases) {
        auto root = element("r", c.text.constData());
        EXPECT_EQ(WSXMLDocument::XMLDataWithRootElement(*root),
                  QByteArray(WS_DECLARATION "<r" WS_NAMESPACES ">") + c.written + "</r>")
            << c.text.left(40).constData();
    }
}

TEST(conduoWSXMLDocument, readsNamesTextAndAttributesOfAnyPrefixBoundToTheNamespace)
{
    const auto root = parseXML(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                               R"(<w:list xmlns:w="urn:pavex:ruv:webservices" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">)"
                               R"(  <w:item i:type="X" note="n">a &amp; b&#33;<![CDATA[<c>]]></w:item>)"
                               R"(  <item xmlns="">plain</item>)"
                               R"(  <item xmlns="urn:other">foreign</item>)"
                               R"(</w:list>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), QStringLiteral("list"));
    EXPECT_TRUE(root->isInServiceNamespace());
    const QList<const WSXMLElement*> items = root->elementsForName(u"item");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->stringValue(), QStringLiteral("a & b!<c>"));
    EXPECT_EQ(items[1]->stringValue(), QStringLiteral("plain"));
    ASSERT_TRUE(items[0]->attributeForLocalName(u"type"));
    EXPECT_EQ(items[0]->attributeForLocalName(u"type")->value, QStringLiteral("X"));
    EXPECT_EQ(items[0]->attributeForLocalName(u"note")->value, QStringLiteral("n"));
    EXPECT_EQ(root->children().size(), 3u);
}

TEST(conduoWSXMLDocument, elementsForNameFindsDirectChildrenOnlyAndStringValueTakesAllText)
{
    const auto root = parseXML("<a><b>1</b><c><b>nested</b></c>x<b>2</b><B>case</B></a>");
    ASSERT_TRUE(root);
    const QList<const WSXMLElement*> found = root->elementsForName(u"b");
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0]->stringValue(), QStringLiteral("1"));
    EXPECT_EQ(found[1]->stringValue(), QStringLiteral("2"));
    EXPECT_EQ(root->stringValue(), QStringLiteral("1nestedx2case"));

    const auto empty = parseXML("<a><b/></a>");
    ASSERT_TRUE(empty);
    const QString text = empty->elementsForName(u"b").front()->stringValue();
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(text.isNull());

    // Writing gives text and children back in document order.
    EXPECT_EQ(WSXMLDocument::XMLDataWithRootElement(*parseXML("<a>x<b>1</b>y<c/>z</a>")),
              QByteArray(WS_DECLARATION "<a" WS_NAMESPACES ">x<b>1</b>y<c/>z</a>"));
}

TEST(conduoWSXMLDocument, refusesMalformedDocumentsAndDocumentTypeDeclarations)
{
    const struct {
        const char* xml;
        int code;
    } cases[] = {
        {"", WSXMLDocument::ErrorEmptyDocument},
        {"   ", WSXMLDocument::ErrorEmptyDocument},
        {"<a><b></a>", WSXMLDocument::ErrorNotWellFormed},
        {"<a>&undefined;</a>", WSXMLDocument::ErrorNotWellFormed},
        {"<a/><b/>", WSXMLDocument::ErrorNotWellFormed},
        {"<a><b>", WSXMLDocument::ErrorPrematureDocumentEnd},
        {R"(<!DOCTYPE a [<!ENTITY x "yy">]><a>&x;</a>)", WSXMLDocument::ErrorRefused},
        {R"(<!DOCTYPE a SYSTEM "file:///etc/passwd"><a/>)", WSXMLDocument::ErrorRefused},
    };
    for (const auto& c : cases) {
        OBLError error;
        EXPECT_FALSE(WSXMLDocument::rootElementWithData(QByteArray(c.xml), &error)) << c.xml;
        EXPECT_EQ(error.domain(), QStringLiteral("NSXMLParserErrorDomain")) << c.xml;
        EXPECT_EQ(error.code(), c.code) << c.xml;
    }
}

TEST(conduoWSXMLDocument, readsRepliesLongerThanOneReadPieceWhole)
{
    // Names, texts and multi-byte characters fall across the reader's pieces.
    const QString longText = QString(QChar(0x2615)).repeated(70000) + QStringLiteral("end");
    QByteArray xml = "<CollectionOfString><title>" + longText.toUtf8() + "</title>";
    for (int i = 0; i < 20000; ++i)
        xml += "<part>caf\xc3\xa9 " + QByteArray::number(i) + "</part>";
    xml += "</CollectionOfString>";
    ASSERT_GT(xml.size(), 3 * 64 * 1024);

    const auto root = parseXML(xml);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->elementsForName(u"title").front()->stringValue(), longText);
    const QList<const WSXMLElement*> parts = root->elementsForName(u"part");
    ASSERT_EQ(parts.size(), 20000);
    for (int i = 0; i < parts.size(); ++i)
        ASSERT_EQ(parts[i]->stringValue(), QStringLiteral("caf\u00e9 %1").arg(i));
}

QByteArray nested(int depth)
{
    QByteArray xml;
    for (int i = 0; i < depth; ++i)
        xml += "<EMPTY>";
    for (int i = 0; i < depth; ++i)
        xml += "</EMPTY>";
    return xml;
}

TEST(conduoWSXMLDocument, capsTheNestingDepthOfAReply)
{
    OBLError error;
    EXPECT_TRUE(WSXMLDocument::rootElementWithData(nested(WSXMLDocument::maximumDepth), &error));
    EXPECT_FALSE(WSXMLDocument::rootElementWithData(nested(WSXMLDocument::maximumDepth + 1), &error));
    EXPECT_EQ(error.code(), WSXMLDocument::ErrorRefused);
    // Far deeper than any stack would take recursively.
    EXPECT_FALSE(WSXMLDocument::rootElementWithData(nested(200000), &error));
    EXPECT_EQ(error.code(), WSXMLDocument::ErrorRefused);
}

} // namespace
