// A call's result from the transport's reply and error, for each result kind.
#include "DCResultForm.h"

#include "DCError.h"
#include "DCHTTPCarrier.h"

#include "WSFolderSupported.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <gtest/gtest.h>

namespace {

const OBLError none;
const OBLError lost(DCHTTPCarrier::errorDomain, DCHTTPCarrier::ErrorNetworkConnectionLost);

TEST(conduoResultForm, transportErrorsPassUnchangedAndMissingRepliesAreCode25)
{
    for (const OBLError& given : {lost, OBLError()}) {
        const int expectedCode = isErrorSet(given) ? given.code() : 25;
        OBLError error = createDCError(3);
        EXPECT_FALSE(DCBoolResult(QByteArray(), given, &error));
        EXPECT_EQ(error.code(), expectedCode);
        EXPECT_TRUE(DCDataResult(QByteArray(), given, &error).isNull());
        EXPECT_EQ(error.code(), expectedCode);
        EXPECT_TRUE(DCTextResult(QByteArray(), given, &error).isNull());
        EXPECT_EQ(error.code(), expectedCode);
        EXPECT_FALSE(DCObjectResult<WSFolderSupported>(QByteArray(), given, &error));
        EXPECT_EQ(error.code(), expectedCode);
    }
    EXPECT_EQ(createDCError(25).localizedDescription(), "Device does not return any data when something is expected");
}

TEST(conduoResultForm, anEmptyReplyIsAnAnswerExceptForObjects)
{
    const QByteArray empty("", 0);
    OBLError error = createDCError(3);
    EXPECT_TRUE(DCBoolResult(empty, none, &error));
    EXPECT_FALSE(isErrorSet(error));
    const QByteArray data = DCDataResult(empty, none, &error);
    EXPECT_FALSE(data.isNull());
    const QString text = DCTextResult(empty, none, &error);
    EXPECT_FALSE(text.isNull());
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(DCObjectResult<WSFolderSupported>(empty, none, &error));
    EXPECT_EQ(error.domain(), WSXMLDocument::errorDomain);
    EXPECT_EQ(error.code(), WSXMLDocument::ErrorEmptyDocument);
}

TEST(conduoResultForm, textsMustBeUTF8AndObjectsXML)
{
    OBLError error = createDCError(3);
    EXPECT_EQ(DCTextResult("caf\xc3\xa9", none, &error), QStringLiteral("caf\u00e9"));
    EXPECT_TRUE(DCTextResult("caf\xe9", none, &error).isNull());
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_FALSE(DCObjectResult<WSFolderSupported>("plain text", none, &error));
    EXPECT_EQ(error.domain(), WSXMLDocument::errorDomain);
    EXPECT_EQ(DCDataResult(QByteArray("\xff\x00", 2), none, &error), QByteArray("\xff\x00", 2));
}

TEST(conduoResultForm, objectsAreReadFromWhateverTheRootElementIsCalled)
{
    OBLError error;
    const auto answer = DCObjectResult<WSFolderSupported>("<Something>true</Something>", none, &error);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->content());
    EXPECT_EQ(answer->bitmap_1(), 1u);
    const auto element = DCElementResult("<r a=\"1\"><c/></r>", none, &error);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->attributeForLocalName(u"a")->value, "1");
}

TEST(conduoResultForm, aReplyPastItsLimitIsTheReadersError)
{
    const OBLError tooLarge(DCHTTPCarrier::errorDomain, DCHTTPCarrier::ErrorDataLengthExceedsMaximum);
    OBLError error;
    EXPECT_FALSE(DCObjectResult<WSFolderSupported>(QByteArray(), tooLarge, &error));
    EXPECT_EQ(error.domain(), WSXMLDocument::errorDomain);
    EXPECT_EQ(error.code(), WSXMLDocument::ErrorRefused);
    EXPECT_TRUE(DCDataResult(QByteArray(), tooLarge, &error).isNull());
    EXPECT_EQ(error.domain(), DCHTTPCarrier::errorDomain);
}

} // namespace
