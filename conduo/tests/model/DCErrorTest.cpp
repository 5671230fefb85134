// The "DCDomain" errors: the table of 57 messages, translation through the
// application's "Localizable" texts, and the user-information entries.
#include "DCError.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The messages as the framework's callers see them, code by code.
const char* const expectedMessages[] = {
    "",
    "User canceled",
    "Media doest not exist",
    "No adb found",
    "Execute adb task failed",
    "Adb task did not end in reasonable time",
    nullptr, // code 6: the wording is ours; only checked not to be empty
    "Can not determine which storage the media is on",
    "Can not determine where to copy the media to",
    "Can not get a matching dictionary",
    "Can not set USB Mass Storage mode for the device",
    "Device disconnected or not detected",
    "Device does not respond",
    "SDCard can not get prepared in time",
    "Update U3N file timeout",
    "Can not find the storage",
    "Album exists but it is an ordinary file",
    "The file is not a U3N file",
    "The U3N file corrupted",
    "Not all volumes of the device mounted or unmounted",
    "Some operation needs the device storage to be mounted but the device is not in UMS mode",
    "Can not write U3N file",
    "Unable to import into path because it's a regular file",
    "A directory exists where an ordinary file expected or reversely",
    "A serious condition occourred to the device, please try unplugging and plugging it again",
    "Device does not return any data when something is expected",
    "Can not map paths between device and host",
    "Can not find the playlist",
    "APK dead",
    "APK not available",
    "Failed to setup device",
    "The parent directory of the specified path does not exist",
    "Error when create a directory",
    "A directory was received where a regular file was expected",
    "File does not exist",
    "A wrong path is got where a direcotry path is expected",
    "Can not find the raw device",
    "Can not open the raw device",
    "Send file to device by MTP failed",
    "Get file from device by MTP failed",
    "Delete object from device by MTP failed",
    "Rename file on device by MTP failed",
    "Due to a rename result other than we expected, we tried to rename the orignal name back, but failed",
    "Although a rename operation succeeded, the result name was not the same as we specified, the orignal filename "
    "has been restored",
    "Folder does not exist",
    "Device not in OBL mode",
    "Can not find the raw device always",
    "Can not find the raw device because screen locked",
    "Device not Available because screen locked",
    "ACM device has not open adb in 10.6",
    "Refused device unplugged",
    "Error occurred when copying a file",
    "Error occurred when moving a file",
    "Error occurred when replacing a file on device",
    "Error occurred when request apk with http, get status code 500",
    "Error occurred when Is Not DeviceOwner",
    "Error occurred when permission denied",
};
static_assert(std::size(expectedMessages) == DCErrorCodeCount);

// Translates one key of the "Localizable" texts, as an application's
// string table would.
class GermanTexts : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QByteArrayView(context) == "Localizable" && QByteArrayView(sourceText) == "Device not in OBL mode")
            return QStringLiteral("Gerät nicht im OBL-Modus");
        return QString();
    }
};

TEST(conduoDCError, everyCodeCarriesItsMessageAsDescription)
{
    for (int code = 0; code < DCErrorCodeCount; ++code) {
        SCOPED_TRACE(code);
        const OBLError fromFunction = createDCError(quint32(code));
        const OBLError fromFullForm = DCErrorWithCode(code);
        EXPECT_EQ(fromFunction.domain(), QStringLiteral("DCDomain"));
        EXPECT_EQ(fromFunction.code(), code);
        EXPECT_EQ(fromFunction.userInfo().size(), 1);
        EXPECT_EQ(fromFullForm.userInfo(), fromFunction.userInfo());
        if (expectedMessages[code])
            EXPECT_EQ(fromFunction.localizedDescription().toStdString(), expectedMessages[code]);
        else
            EXPECT_FALSE(fromFunction.localizedDescription().isEmpty());
    }
}

TEST(conduoDCError, codeZeroHasAnEmptyDescription)
{
    const OBLError error = createDCError(0);
    ASSERT_TRUE(error.userInfo().contains(OBLError::localizedDescriptionKey));
    EXPECT_TRUE(error.localizedDescription().isEmpty());
}

TEST(conduoDCError, descriptionsAreTranslatedByTheApplication)
{
    EXPECT_EQ(createDCError(45).localizedDescription(), QStringLiteral("Device not in OBL mode"));
    GermanTexts german;
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(createDCError(45).localizedDescription(), QStringLiteral("Gerät nicht im OBL-Modus"));
    EXPECT_EQ(DCErrorWithCode(45, QVariant(1)).localizedDescription(), QStringLiteral("Gerät nicht im OBL-Modus"));
    // Keys without a translation stay English.
    EXPECT_EQ(createDCError(34).localizedDescription(), QStringLiteral("File does not exist"));
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(createDCError(45).localizedDescription(), QStringLiteral("Device not in OBL mode"));
}

TEST(conduoDCError, userInformationHoldsOnlyWhatWasGiven)
{
    const OBLError underlying(QStringLiteral("NSPOSIXErrorDomain"), 2);

    const OBLError plain = DCErrorWithCode(25, QVariant());
    EXPECT_EQ(plain.userInfo().keys(), QStringList{OBLError::localizedDescriptionKey});
    EXPECT_FALSE(DCUserData(plain).isValid());
    EXPECT_FALSE(isErrorSet(DCUnderlyingError(plain)));

    const OBLError withData = DCErrorWithCode(54, QVariant(QStringLiteral("reply text")));
    EXPECT_EQ(withData.userInfo().size(), 2);
    EXPECT_EQ(DCUserData(withData).toString(), QStringLiteral("reply text"));

    const OBLError withCause = DCErrorWithCode(8, underlying);
    EXPECT_EQ(withCause.userInfo().size(), 2);
    EXPECT_EQ(DCUnderlyingError(withCause).domain(), QStringLiteral("NSPOSIXErrorDomain"));
    EXPECT_EQ(DCUnderlyingError(withCause).code(), 2);
    EXPECT_FALSE(DCUserData(withCause).isValid());

    const OBLError both = DCErrorWithCode(51, &underlying, QVariant(7));
    EXPECT_EQ(both.userInfo().size(), 3);
    EXPECT_EQ(DCUserData(both).toInt(), 7);
    EXPECT_EQ(DCUnderlyingError(both).code(), 2);
    EXPECT_EQ(both.userInfo().value(QStringLiteral("DCDomainUserData")).toInt(), 7);
    EXPECT_TRUE(both.userInfo().contains(QStringLiteral("NSUnderlyingError")));
}

} // namespace
