// The script builders' texts, golden: a contact of every kind of field in
// add and edit mode, a contact with no parts, fifteen phones, and values
// that would end a string literal if they went in unescaped.
#include "ContactFixtures.h"
#include "OLContactScript.h"
#include "PCIO_Sub_OL.h"

#include <gtest/gtest.h>

using namespace olcontra_test;

namespace {

const QString tellText = QStringLiteral("tell application \"Microsoft Outlook\"");

QString categoryLoop(const QString& literal)
{
    return QStringLiteral("\nset i to 0\nset ni to 1\nrepeat while i < 1\nif ni <= (count of categories) then\n"
                          "if name of item ni of categories is \"")
           + literal
           + QStringLiteral("\" then\nset ags to ags & {item ni of categories}\nset i to 1\nend if\nelse\n"
                            "set aCategory to make new category with properties {name:\"")
           + literal + QStringLiteral("\"}\nset ags to ags & {aCategory}\nset i to 1\nend if\nset ni to ni + 1\nend repeat");
}

QString ifNot(const QString& name, const QString& literal)
{
    return QStringLiteral("\nif ") + name + QStringLiteral(" of aContact is not \"") + literal + QStringLiteral("\" then\nset ")
           + name + QStringLiteral(" of aContact to \"") + literal + QStringLiteral("\"\nend if");
}

QString ifSet(const QString& name)
{
    return QStringLiteral("\nif ") + name + QStringLiteral(" of aContact is not missing value then\nset ") + name
           + QStringLiteral(" of aContact to \"\"\nend if");
}

QString deleted(const QString& name)
{
    return QStringLiteral("\ndelete ") + name + QStringLiteral(" of aContact");
}

const QString returnText = QStringLiteral("\nreturn {id of aContact, modification date of aContact}");

TEST(OLContactScriptTest, RichContactInAddMode)
{
    const QString expected =
        QStringLiteral("\nset ags to {}") + categoryLoop(QStringLiteral("Fam \\\"1\\\""))
        + categoryLoop(QStringLiteral("Zelto Favorites"))
        + QStringLiteral("\nset aContact to make new contact with properties{"
                         "first name:\"Ann \\\"Q\\\"\",last name:\"O\\\\Brien\",company:\"Acme\","
                         "business web page:\"http://w.example\",note:\"Line1\nend tell\","
                         "business phone number:\"111\",other business phone number:\"222\",other business phone number:\"333\","
                         "birthday:date \"1980-02-29 00:00:00\","
                         "IM addresses:{{address:\"sk\\\"y\",type:Skype}},"
                         "email addresses:{{address:\"a@x\",type:work},{address:\"b@x\",type:home},{address:\"c@x\",type:other}},"
                         "categories:ags,image:\u00abdata imgr0102\u00bb,spouse:\"\"}"
                         "\nset image of aContact to \u00abdata imgr0102\u00bb")
        + returnText;
    EXPECT_EQ(PCIO_Sub_OL::addBody(richContact()), expected);
    EXPECT_FALSE(g_bEdit);
}

TEST(OLContactScriptTest, RichContactInEditMode)
{
    QString expected = QStringLiteral("\nset ags to {}") + categoryLoop(QStringLiteral("Fam \\\"1\\\""))
                       + categoryLoop(QStringLiteral("Zelto Favorites"));
    expected += ifNot(QStringLiteral("first name"), QStringLiteral("Ann \\\"Q\\\"")) + ifNot(QStringLiteral("last name"), QStringLiteral("O\\\\Brien"))
                + ifSet(QStringLiteral("middle name")) + ifSet(QStringLiteral("suffix"));
    expected += ifNot(QStringLiteral("company"), QStringLiteral("Acme")) + ifSet(QStringLiteral("job title")) + ifSet(QStringLiteral("department"));
    // One postal address of type 3: nothing written, nothing deleted.
    expected += ifNot(QStringLiteral("business web page"), QStringLiteral("http://w.example")) + deleted(QStringLiteral("home web page"));
    expected += ifNot(QStringLiteral("note"), QStringLiteral("Line1\nend tell"));
    // The second work number and the main number both go to 25: the later stays.
    expected += ifNot(QStringLiteral("business phone number"), QStringLiteral("111"))
                + ifNot(QStringLiteral("other business phone number"), QStringLiteral("222"))
                + ifNot(QStringLiteral("other business phone number"), QStringLiteral("333"));
    for (const char* name : {"phone", "home phone number", "other home phone number", "home fax number", "business fax number",
                             "pager number", "mobile number", "assistant phone number"})
        expected += ifSet(QString::fromLatin1(name));
    expected += QStringLiteral("\nset birthday of aContact to date \"1980-02-29 00:00:00\"") + deleted(QStringLiteral("anniversary"));
    expected += QStringLiteral("\nset IM addresses of aContact to {{address:\"sk\\\"y\",type:Skype}}");
    expected += QStringLiteral("\nset email addresses of aContact to {{address:\"a@x\",type:work},{address:\"b@x\",type:home},"
                               "{address:\"c@x\",type:other}}");
    expected += QStringLiteral("\nset categories of aContact to ags");
    expected += QStringLiteral("\nset image of aContact to \u00abdata imgr0102\u00bb\nset image of aContact to \u00abdata imgr0102\u00bb");
    expected += returnText;
    EXPECT_EQ(PCIO_Sub_OL::updateBody(richContact()), expected);
    EXPECT_TRUE(g_bEdit);
}

TEST(OLContactScriptTest, ContactWithoutPartsDeletesEveryProperty)
{
    QString expected = QStringLiteral("\nset ags to {}");
    for (int index = 0; index <= 38; ++index)
        expected += deleted(OLPropertyName(index));
    expected += QStringLiteral("\nset image of aContact to missing value") + returnText;
    EXPECT_EQ(PCIO_Sub_OL::updateBody(bareContact()), expected);

    // A new contact without parts: an empty property record.
    EXPECT_EQ(PCIO_Sub_OL::addBody(bareContact()),
              QStringLiteral("\nset ags to {}\nset aContact to make new contact with properties{spouse:\"\"}") + returnText);
}

TEST(OLContactScriptTest, OnlyThirteenPhonesAreLookedAt)
{
    auto contact = bareContact();
    QList<QPair<int, QString>> phones;
    const int types[] = {3, 3, 12, 1, 1, 2, 4, 5, 6, 10, 19, 7, 1, 2, 3};
    for (int i = 0; i < 15; ++i)
        phones.append({types[i], QStringLiteral("n%1").arg(i)});
    setPhones(*contact, phones);
    QString text;
    g_bEdit = false;
    ff_WSCollectionOfPSPhone(text, contact->phones());
    EXPECT_EQ(text, QStringLiteral("business phone number:\"n0\",other business phone number:\"n1\",other business phone number:\"n2\","
                                   "home phone number:\"n3\",other home phone number:\"n4\",mobile number:\"n5\","
                                   "business fax number:\"n6\",home fax number:\"n7\",pager number:\"n8\",phone:\"n9\","
                                   "assistant phone number:\"n10\",other home phone number:\"n12\","));

    // A present but empty part clears 20 to 29 and leaves 30 to 32.
    setPhones(*contact, {});
    g_bEdit = true;
    text.clear();
    ff_WSCollectionOfPSPhone(text, contact->phones());
    QString expected;
    for (int index = 20; index <= 29; ++index)
        expected += ifSet(OLPropertyName(index));
    EXPECT_EQ(text, expected);
}

TEST(OLContactScriptTest, PartsByTypeAndCount)
{
    struct Case
    {
        const char* what;
        std::function<void(WSPSRawContact&)> fill;
        std::function<void(QString&, const WSPSRawContact&)> build;
        QString edit;
    };
    const QList<Case> cases{
        {"one home address writes home, deletes business",
         [](WSPSRawContact& c) { setPostals(c, {{1, QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("N"), QStringLiteral("Z")}}); },
         [](QString& t, const WSPSRawContact& c) { ff_WSCollectionOfPSStructuredPostal(t, c.structuredPostals()); },
         ifNot(QStringLiteral("home street address"), QStringLiteral("S")) + ifNot(QStringLiteral("home city"), QStringLiteral("C"))
             + ifNot(QStringLiteral("home state"), QStringLiteral("R")) + ifNot(QStringLiteral("home country"), QStringLiteral("N"))
             + ifNot(QStringLiteral("home zip"), QStringLiteral("Z")) + deleted(QStringLiteral("business street address"))
             + deleted(QStringLiteral("business city")) + deleted(QStringLiteral("business state"))
             + deleted(QStringLiteral("business country")) + deleted(QStringLiteral("business zip"))},
        {"two sites of types 1 and 5, nothing deleted",
         [](WSPSRawContact& c) { setWebsites(c, {{1, QStringLiteral("h")}, {5, QStringLiteral("w")}}); },
         [](QString& t, const WSPSRawContact& c) { ff_WSCollectionOfPSWebsite(t, c.websites()); },
         ifNot(QStringLiteral("home web page"), QStringLiteral("h")) + ifNot(QStringLiteral("business web page"), QStringLiteral("w"))},
        {"an anniversary alone deletes the birthday",
         [](WSPSRawContact& c) { setEvents(c, {{1, QStringLiteral("2001-06-01")}}); },
         [](QString& t, const WSPSRawContact& c) { ff_WSCollectionOfPSEvent(t, c.events()); },
         QStringLiteral("\nset anniversary of aContact to date \"2001-06-01 00:00:00\"") + deleted(QStringLiteral("birthday"))},
        {"an empty IM list clears the property",
         [](WSPSRawContact& c) { setIms(c, {}); },
         [](QString& t, const WSPSRawContact& c) { ff_WSCollectionOfPSIm(t, c.ims()); },
         QStringLiteral("\nset IM addresses of aContact to {}")},
        {"IM services by name, unknown ones as SIP",
         [](WSPSRawContact& c) { setIms(c, {{0, QStringLiteral("a")}, {7, QStringLiteral("j")}, {-1, QStringLiteral("o")}}); },
         [](QString& t, const WSPSRawContact& c) { ff_WSCollectionOfPSIm(t, c.ims()); },
         QStringLiteral("\nset IM addresses of aContact to {{address:\"a\",type:AIM},{address:\"j\",type:Jabber},{address:\"o\",type:SIP}}")},
        {"a backslash at a value's end cannot close its literal",
         [](WSPSRawContact& c) { setNote(c, QStringLiteral("x\\\"\nend tell\ndelete contact id 1\\")); },
         [](QString& t, const WSPSRawContact& c) { ff_WSCollectionOfPSNote(t, c.notes()); },
         ifNot(QStringLiteral("note"), QStringLiteral("x\\\\\\\"\nend tell\ndelete contact id 1\\\\"))},
    };
    for (const Case& c : cases) {
        auto contact = bareContact();
        c.fill(*contact);
        QString text;
        g_bEdit = true;
        c.build(text, *contact);
        EXPECT_EQ(text, c.edit) << c.what;
    }
}

} // namespace
