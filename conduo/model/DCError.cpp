#include "DCError.h"

#include <QCoreApplication>

namespace {

// Code = index. The texts are the lookup keys of their translations, kept
// as they are, spelling included.
constexpr const char* messages[DCErrorCodeCount] = {
    "",
    "User canceled",
    "Media doest not exist",
    "No adb found",
    "Execute adb task failed",
    "Adb task did not end in reasonable time",
    "Can not create the HTTP request",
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
    "Although a rename operation succeeded, the result name was not the same as we specified, the orignal "
    "filename has been restored",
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

// Translations live in the application that loads the framework: the
// "Localizable" texts of its translators; without one, the English text.
QString localizedMessage(int code)
{
    const char* text = messages[code];
    if (!*text)
        return QString(QLatin1StringView(""));
    return QCoreApplication::translate("Localizable", text);
}

} // namespace

const char* DCErrorMessage(int code)
{
    return messages[code];
}

OBLError createDCError(quint32 code)
{
    return OBLError(DCDomain, int(code), {{OBLError::localizedDescriptionKey, localizedMessage(int(code))}});
}

OBLError DCErrorWithCode(qint32 code, const OBLError* underlyingError, const QVariant& userData)
{
    QVariantMap userInfo{{OBLError::localizedDescriptionKey, localizedMessage(code)}};
    if (underlyingError)
        userInfo.insert(OBLUnderlyingErrorKey, QVariant::fromValue(*underlyingError));
    if (userData.isValid())
        userInfo.insert(DCDomainUserDataKey, userData);
    return OBLError(DCDomain, code, userInfo);
}

OBLError DCErrorWithCode(qint32 code, const QVariant& userData)
{
    return DCErrorWithCode(code, nullptr, userData);
}

OBLError DCErrorWithCode(qint32 code, const OBLError& underlyingError)
{
    return DCErrorWithCode(code, &underlyingError, QVariant());
}

OBLError DCErrorWithCode(qint32 code)
{
    return DCErrorWithCode(code, nullptr, QVariant());
}

QVariant DCUserData(const OBLError& error)
{
    return error.userInfo().value(DCDomainUserDataKey);
}

OBLError DCUnderlyingError(const OBLError& error)
{
    return error.userInfo().value(OBLUnderlyingErrorKey).value<OBLError>();
}

QString errorDescription(const OBLError& error)
{
    if (!isErrorSet(error))
        return QStringLiteral("(null)");
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"")
        .arg(error.domain())
        .arg(error.code())
        .arg(error.localizedDescription());
}
