#pragma once
// Text and data helpers of the small utility set: digests, Base64, a keyed
// hash, XML and HTML text, URL escapes and a few formatting helpers.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class NSString_Obrel
{
public:
    NSString_Obrel() = delete;

    // Where encodeHash()/decodeHash() find their default key: QSettings of
    // organisation "Orbilo", application "Vaultra", key "HashDefaultKey";
    // without it the built-in 7-letter key applies.
    static const char* const hashKeySettingsKey;
    static QString defaultHashKey();

    // MD5 of the UTF-8 text, 32 lower-case hexadecimal digits.
    static QString md5(const QString& text);
    static QString pathComponent(const QString& path);
    // None when the length is not a multiple of 4.
    static std::optional<QByteArray> base64Decode(const QString& text);

    // A null key means the default key, a null separator "--///--".
    static QString encodeHash(const QString& text, const QString& key, const QString& withSeparator = QString());
    static std::optional<QString> decodeHash(const QString& text, const QString& key,
        const QString& withSeparator = QString());

    static QString stringByDecodingXMLEntities(const QString& text);
    static QString stringByEncodingXMLEntities(const QString& text);
    static QString stringByStrippingTags(const QString& text);
    static QString stringByDecodingTags(const QString& text);
    static QString stringWithNewLinesAsBRs(const QString& text);
    static QString stringByRemovingNewLinesAndWhitespace(const QString& text);
    // A null suffix means "...".
    static QString ellipsisAt(const QString& text, qsizetype length, const QString& withSuffix = QString());
    static QString urlencode(const QString& text);
    static QString urldecode(const QString& text);
    // Not for secrets: the characters come from the ordinary generator.
    static QString randomStringWithLength(qsizetype length);
    static QString toASCII(const QString& text);
    static std::optional<QString> substringFromChar(const QString& text, QChar from, QChar toChar);
    static bool isValidEmail(const QString& text);
    static QString addSlashes(const QString& text);
    static std::optional<double> toNumber(const QString& text);
    static int toInt(const QString& text);
    static QString timeFormat(double seconds);
    static QString stringTimeFromDate(const QDateTime& date);
    static QString ucFirst(const QString& text);
};

class NSData_MyExtensions
{
public:
    NSData_MyExtensions() = delete;

    static QString base64Encode(const QByteArray& data);
    // MD5 of the data, 32 lower-case hexadecimal digits.
    static QString md5(const QByteArray& data);
};
