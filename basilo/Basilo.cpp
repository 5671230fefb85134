#include "Basilo.h"

#include "Base64.h"
#include "Digest.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QTextStream>

#include <curl/curl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

const char* const Basilo::keyListSettingsOrganization = "Orbilo";
const char* const Basilo::keyListSettingsApplication = "Basilo";
const char* const Basilo::keyListSettingsKey = "EncodeKeyList";

namespace {

// 127 printable ASCII characters and a last "\u00ee": their combined XOR is
// 0x80, so every code unit changes and stays a character a property-list
// string can hold (letters become Latin-1 letters; with 0x48 capitals became
// control characters and "H" NUL). The last character keeps the list's first
// 32 UTF-8 bytes, which the device catalogue's pass phrase is cut from.
constexpr char16_t builtInKeyList[] =
    u"KV*{~BvVZDHG7_ha_nPLju}rJ#vl1+!7!|jX{#IVr8hE~I-7%|1](+P3@p`Kp4v+cH{/V]~fhNeb+c`Qck.mo_n!O;_JxNO~giK5t7_]j:[OT7Aa38H|#y<5f'nx|p^\u00ee";
static_assert(std::size(builtInKeyList) - 1 == 128);

// Route flags of the kernel (linux/route.h, linux/ipv6_route.h).
constexpr unsigned routeUp = 0x0001;
constexpr unsigned routeReject = 0x0200;

bool usableDefaultRoute(unsigned flags)
{
    return (flags & routeUp) && !(flags & routeReject);
}

// /proc/net/route: a header line, then "Iface Destination Gateway Flags
// RefCnt Use Metric Mask ..." with hexadecimal numbers.
bool ipv4TableHasDefaultRoute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream lines(&file);
    lines.readLine();
    while (!lines.atEnd()) {
        const QStringList fields = lines.readLine().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 8)
            continue;
        bool ok1 = false, ok2 = false, ok3 = false;
        const unsigned destination = fields[1].toUInt(&ok1, 16);
        const unsigned flags = fields[3].toUInt(&ok2, 16);
        const unsigned mask = fields[7].toUInt(&ok3, 16);
        if (ok1 && ok2 && ok3 && destination == 0 && mask == 0 && usableDefaultRoute(flags))
            return true;
    }
    return false;
}

// /proc/net/ipv6_route: "destination prefix-length source prefix-length
// next-hop metric refcount use flags iface", hexadecimal.
bool ipv6TableHasDefaultRoute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QStringList fields = lines.readLine().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 10)
            continue;
        bool ok1 = false, ok2 = false;
        const unsigned prefixLength = fields[1].toUInt(&ok1, 16);
        const unsigned flags = fields[8].toUInt(&ok2, 16);
        const bool anyDestination = fields[0].count(QLatin1Char('0')) == fields[0].size();
        if (ok1 && ok2 && anyDestination && prefixLength == 0 && usableDefaultRoute(flags))
            return true;
    }
    return false;
}

size_t appendBody(char* data, size_t size, size_t count, void* body)
{
    static_cast<QByteArray*>(body)->append(data, qsizetype(size * count));
    return size * count;
}

QString upperHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray md5Bytes(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return basilo_digest::digest(basilo_digest::Algorithm::MD5, utf8.constData(), utf8.size());
}

bool desktopEntryHidden(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream lines(&file);
    bool inMainGroup = false;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inMainGroup && equals > 0 && line.left(equals).trimmed() == QLatin1String("Hidden"))
            return line.mid(equals + 1).trimmed() == QLatin1String("true");
    }
    return false;
}

// The desktop-file id of a file below an applications folder: its relative
// path with "/" turned into "-".
QString desktopFileId(const QString& folder, const QString& filePath)
{
    QString relative = filePath.mid(folder.size());
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return relative.replace(QLatin1Char('/'), QLatin1Char('-'));
}

std::mutex findApplicationLock;

} // namespace

bool Basilo::checkConnectiavity()
{
    return checkConnectiavity(QStringLiteral("/proc/net/route"), QStringLiteral("/proc/net/ipv6_route"));
}

bool Basilo::checkConnectiavity(const QString& ipv4RouteTable, const QString& ipv6RouteTable)
{
    return ipv4TableHasDefaultRoute(ipv4RouteTable) || ipv6TableHasDefaultRoute(ipv6RouteTable);
}

QString Basilo::getHtml(const QString& url)
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    struct CurlFree
    {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    std::unique_ptr<CURL, CurlFree> handle(curl_easy_init());
    if (!handle)
        return {};
    curl_slist* rawHeaders = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    rawHeaders = curl_slist_append(rawHeaders, "Accept: application/xml");
    std::unique_ptr<curl_slist, CurlFree> headers(rawHeaders);

    const QByteArray address = url.toUtf8();
    QByteArray body;
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) != CURLE_OK)
        return {};

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError())
        return {};
    return text.isNull() ? QString(0, Qt::Uninitialized) : text;
}

void Basilo::dispatchToThread(std::function<void()> block)
{
    std::thread([block = std::move(block)] { syncThread(block); }).detach();
}

void Basilo::syncThread(const std::function<void()>& block)
{
    if (block)
        block();
}

QString Basilo::getMD5(const QString& text)
{
    return upperHex(md5Bytes(text));
}

void Basilo::getGUID(unsigned char (&guid)[16], const QString& inputUUID)
{
    const QByteArray digest = md5Bytes(inputUUID);
    std::copy_n(digest.constData(), std::min<qsizetype>(digest.size(), 16), reinterpret_cast<char*>(guid));
}

QString Basilo::getGUIDString(const unsigned char (&guid)[16])
{
    return upperHex(QByteArray(reinterpret_cast<const char*>(guid), 16));
}

QString Basilo::keyList()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromLatin1(keyListSettingsOrganization), QString::fromLatin1(keyListSettingsApplication));
    return settings.value(QString::fromLatin1(keyListSettingsKey), QString::fromUtf16(builtInKeyList)).toString();
}

QString Basilo::encodeString(const QString& text)
{
    char16_t combined = 0;
    for (const QChar key : keyList())
        combined ^= key.unicode();
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = QChar(char16_t(text[i].unicode() ^ combined));
    return result;
}

QString Basilo::getFilePathCompatiableInWinOrMac(const QString& path)
{
    if (path.isNull())
        return {};
    return path.normalized(QString::NormalizationForm_C);
}

bool Basilo::findApplication(const QString& bundleIdentifier)
{
    return findApplication(bundleIdentifier, QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
}

bool Basilo::findApplication(const QString& bundleIdentifier, const QStringList& applicationFolders)
{
    if (bundleIdentifier.isEmpty())
        return false;
    const QString suffix = QStringLiteral(".desktop");
    const QString wanted = bundleIdentifier.endsWith(suffix) ? bundleIdentifier : bundleIdentifier + suffix;

    const std::scoped_lock lock(findApplicationLock);
    // The first folder that holds the id decides; a hidden entry there masks
    // entries of the same id further down.
    for (const QString& folder : applicationFolders) {
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            if (desktopFileId(folder, path) == wanted)
                return !desktopEntryHidden(path);
        }
    }
    return false;
}

QString Basilo::base64Encoding(const QByteArray& data)
{
    return Base64::encode(data);
}
