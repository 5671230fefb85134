// Chosen client calls against the loopback stub, each with the exact request
// it must send (request line with its escaped query, headers, content type,
// body bytes against the golden documents) and the result it must give for
// a scripted reply; then what every kind of call does with a failed
// exchange, an error page and a reply that does not read.
//
// ORBILO_REWRITE_FIXTURES=1 rewrites the golden documents this test owns
// (see common/fixtures/webservices/README.md) instead of comparing them.
#include "APKInterface.h"
#include "RUDURAppService.h"
#include "RUDURBrowserDataService.h"
#include "RUDURCalendarsService.h"
#include "RUDURCalllogService.h"
#include "RUDURClientDevicesService.h"
#include "RUDURContactsService.h"
#include "RUDURDiverseService.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"
#include "RUDURMessageService.h"
#include "RUDURPlatformService.h"
#include "RUDURPowerManagerService.h"

#include "DCDevice.h"
#include "DCError.h"
#include "DCStubServer.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include "WSArrayOfCallLogRecord.h"
#include "WSArrayOfString.h"
#include "WSArrayOflong.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfDirectoryList_Entry_Sub.h"
#include "WSCollectionOfFilenameInfo.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfMMPFile.h"
#include "WSCollectionOfMMSMessage.h"
#include "WSCollectionOfMSMediaCollectionZelto.h"
#include "WSCollectionOfMSMediaFile.h"
#include "WSCollectionOfMSMediaFileInfo.h"
#include "WSCollectionOfMSPlaylist.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSBlockedNumber.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSCalendar.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSCollectionOfString.h"
#include "WSConnectedByResult.h"
#include "WSCountOfDeletedCallLogs.h"
#include "WSCountOfUpdatedMMPFiles.h"
#include "WSDirectoryList_Entry_Sub.h"
#include "WSDirectoryList_Sub.h"
#include "WSHttpBasicCredential.h"
#include "WSLongArray.h"
#include "WSMSMediaCollectionZelto.h"
#include "WSMSMediaCollectionZelto_Cover.h"
#include "WSMSMediaFile.h"
#include "WSMSMediaFileInfo.h"
#include "WSMSQueryParameters.h"
#include "WSPSCalendar.h"
#include "WSPSContactGroup.h"
#include "WSPSLongIDs.h"
#include "WSPSSystemProperty.h"
#include "WSBatteryStatus.h"
#include "WSUploadPartFileResult.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"
#include "WScountOfRemovedContacts.h"
#include "WScountOfRemovedEvents.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

constexpr qint64 twoTo40 = qint64(1) << 40;

QString fixturePath(const QString& name)
{
    return QStringLiteral(CONDUO_WEBSERVICE_FIXTURES_DIR "/") + name;
}

QByteArray fixture(const QString& name)
{
    QFile file(fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

bool rewritingFixtures()
{
    return qEnvironmentVariableIntValue("ORBILO_REWRITE_FIXTURES") == 1;
}

// A golden document this test owns: rewritten on request, else the bytes
// must equal it.
void expectOwnFixture(const QByteArray& bytes, const QString& name)
{
    if (rewritingFixtures()) {
        QSaveFile file(fixturePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit());
        return;
    }
    EXPECT_EQ(bytes.toStdString(), fixture(name).toStdString()) << name.toStdString();
}

// A request body read from its golden document: sent again, it must give
// the same bytes.
template <class T>
std::shared_ptr<T> golden(const QString& name)
{
    OBLError error;
    const std::unique_ptr<WSXMLElement> root = WSXMLDocument::rootElementWithData(fixture(name), &error);
    EXPECT_TRUE(root) << name.toStdString() << ": " << errorDescription(error).toStdString();
    if (!root)
        return std::make_shared<T>();
    return T::initFromXML(*root, &error);
}

QString yes(bool result)
{
    return result ? QStringLiteral("YES") : QStringLiteral("NO");
}

template <class List>
QString count(const std::optional<List>& list)
{
    return list ? QString::number(list->size()) : QStringLiteral("none");
}

template <class T>
QString present(const std::shared_ptr<T>& object, const std::function<QString(const T&)>& summary)
{
    return object ? summary(*object) : QStringLiteral("null");
}

QString orNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("null") : text;
}

QString bytes(const QByteArray& data)
{
    return data.isNull() ? QStringLiteral("null") : QString::fromLatin1(data.toHex());
}

const QByteArray formType = "application/x-www-form-urlencoded";
const QByteArray xmlType = "application/xml";
const QByteArray octetType = "application/octet-stream";
const QByteArray noBody;

QByteArray replyDocument(const QByteArray& root, const QByteArray& content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root
         + " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + content
         + "</" + root + ">";
}

struct ExactCall {
    const char* name;
    std::function<QString(DCDevice&, OBLError*)> call;
    // Method and target as the request line has them.
    QByteArray requestLine;
    // Each must be sent with exactly this value.
    DCStubHeaders headers;
    // Null: the request has no Content-Type.
    QByteArray contentType;
    // The body, or, where it is null, the golden document of this test that
    // holds it.
    QByteArray body;
    QByteArray reply;
    QString result;
    QString ownBodyFixture = QString();
};

std::vector<ExactCall> exactCalls()
{
    const QByteArray raw("\x00\x01\xfe\xff raw", 8);
    return {
        {"a text and a 32-bit number",
         [](DCDevice& d, OBLError* e) { return RUDURAppServiceGetApplicationString(d, "my app", 5, 0, e); },
         "GET /AppService/getApplicationString?packageName=my%20app&resId=5", {}, formType, noBody, "Caméra",
         "Caméra"},
        {"raw data, with the query's delimiters escaped inside a value",
         [raw](DCDevice& d, OBLError* e) { return yes(RUDURAppServiceRestoreApp(d, "a+b&c=d", raw, 0, e)); },
         "POST /AppService/restoreApp?packageName=a%2Bb%26c%3Dd", {}, octetType, raw, "ignored", "YES"},
        {"a flag and a plain-text body",
         [](DCDevice& d, OBLError* e) {
             return yes(RUDURAppServiceAddBundleIdsForIphoneTransfer(d, false, "com.a\ncom.b", 0, e));
         },
         "POST /AppService/addBundleIdsForIphoneTransfer?checked=false", {}, "text/plain", "com.a\ncom.b", "", "YES"},
        {"package names as an XML body, data back",
         [](DCDevice& d, OBLError* e) {
             WSArrayOfString names;
             names.setStrings(QStringList{"com.zelto.notes", "org.example.Caf\u00e9 & co"});
             names.setBitmap_1(1);
             return bytes(RUDURAppServiceBackupApps(d, names, 0, e));
         },
         "POST /AppService/backupApps", {}, xmlType, QByteArray(), QByteArray("PK\x03\x04\x00", 5), "504b030400",
         "packagenames.request.xml"},
        {"bookmarks from their golden body, read back",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfBrowserBookmark>(
                 RUDURBrowserDataServiceAddBookmarks(
                     d, *golden<WSCollectionOfBrowserBookmark>("BrowserBookmarkArray.request.xml"), 0, e),
                 [](const auto& r) { return count(r.BookMarks()); });
         },
         "POST /BrowserDataService/addBookmarks", {}, xmlType, fixture("BrowserBookmarkArray.request.xml"),
         fixture("BrowserBookmarkArray.reply.xml"), "2"},
        {"bookmark ids",
         [](DCDevice& d, OBLError* e) {
             return yes(RUDURBrowserDataServiceDeleteBookmarks(
                 d, *golden<WSCollectionOfLong>("BrowserBookmarkIDArray.request.xml"), 0, e));
         },
         "POST /BrowserDataService/deleteBookmarks", {}, xmlType, fixture("BrowserBookmarkIDArray.request.xml"), "",
         "YES"},
        {"64-bit numbers, -1 and 2^40, on a POST without body",
         [](DCDevice& d, OBLError* e) { return yes(RUDURBrowserDataServiceDeleteHistoryTimeFrame(d, -1, twoTo40, 0, e)); },
         "POST /BrowserDataService/deleteHistoryTimeFrame?begin=-1&end=1099511627776", {}, QByteArray(), noBody, "",
         "YES"},
        {"a URL as a query value",
         [](DCDevice& d, OBLError* e) {
             return yes(RUDURBrowserDataServiceUpdateVisitedHistory(d, "http://x.org/?a=1&b=2+3#top", false, 0, e));
         },
         "POST /BrowserDataService/updateVisitedHistory?url=http%3A%2F%2Fx.org%2F%3Fa%3D1%26b%3D2%2B3%23top&real=false",
         {}, QByteArray(), noBody, "", "YES"},
        {"calendar id and a flag",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfPSCalEvent>(RUDURCalendarsServiceGetAllEvents(d, 7, true, 0, e),
                                                      [](const auto& r) { return count(r.items()); });
         },
         "GET /CalendarsService/getAllEvents?calendarID=7&metadataOnly=true", {}, formType, noBody,
         fixture("PSEventsList.reply.xml"), "2"},
        {"calendar id -1",
         [](DCDevice& d, OBLError* e) {
             return present<WSPSCalendar>(RUDURCalendarsServiceGetCalendar(d, -1, 0, e),
                                          [](const auto& r) { return QString::number(r._ID()); });
         },
         "GET /CalendarsService/getCalendar?calendarID=-1", {}, formType, noBody,
         replyDocument("PSCalendar", "<_ID>-1</_ID>"), "-1"},
        {"calendar id 2^40",
         [](DCDevice& d, OBLError* e) {
             return present<WSPSCalendar>(RUDURCalendarsServiceGetCalendar(d, twoTo40, 0, e),
                                          [](const auto& r) { return QString::number(r._ID()); });
         },
         "GET /CalendarsService/getCalendar?calendarID=1099511627776", {}, formType, noBody,
         replyDocument("PSCalendar", "<_ID>1099511627776</_ID>"), "1099511627776"},
        {"a 32-bit operation size, the reply of a flag call ignored",
         [](DCDevice& d, OBLError* e) { return yes(RUDURCalendarsServiceSetOperationSizeOfAsyncTransaction(d, 50, 0, e)); },
         "GET /CalendarsService/setOperationSizeOfAsyncTransaction?operationSize=50", {}, formType, noBody, "false",
         "YES"},
        {"calendars under the root spelled PSCalcendarsList",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfPSCalendar>(
                 RUDURCalendarsServiceAddCalendars(
                     d, *golden<WSCollectionOfPSCalendar>("PSCalcendarsList.request.xml"), 0, e),
                 [](const auto& r) { return count(r.items()); });
         },
         "POST /CalendarsService/addCalendars", {}, xmlType, fixture("PSCalcendarsList.request.xml"),
         fixture("PSCalcendarsList.reply.xml"), "1"},
        {"an empty account type leaves nothing after its \"=\"",
         [](DCDevice& d, OBLError* e) {
             return present<WScountOfRemovedEvents>(
                 RUDURCalendarsServiceRemoveEvents(d, "PC Sync", "", true,
                                                   *golden<WSPSLongIDs>("PSLongIDs.request.xml"), 0, e),
                 [](const auto& r) { return QString::number(r.content()); });
         },
         "POST /CalendarsService/removeEvents?accountName=PC%20Sync&accountType=&removePhysically=true", {}, xmlType,
         fixture("PSLongIDs.request.xml"), replyDocument("countOfRemovedEvents", "3"), "3"},
        {"a null text is sent as an empty one; removed calendars count as contacts",
         [](DCDevice& d, OBLError* e) {
             return present<WScountOfRemovedContacts>(
                 RUDURCalendarsServiceRemoveCalendars(d, QString(), "com.zelto.vorl", false,
                                                      *golden<WSPSLongIDs>("PSLongIDs.request.xml"), 0, e),
                 [](const auto& r) { return r.content(); });
         },
         "POST /CalendarsService/removeCalendars?accountName=&accountType=com.zelto.vorl&removePhysically=false", {},
         xmlType, fixture("PSLongIDs.request.xml"), replyDocument("countOfRemovedContacts", "2"), "2"},
        {"flags and a transaction in placeholder order",
         [](DCDevice& d, OBLError* e) {
             return yes(RUDURContactsServiceUpdateRawContactsAsync(
                 d, true, "u1", false, *golden<WSCollectionOfPSRawContact>("rawContacts.request.xml"), 0, e));
         },
         "POST /ContactsService/updateRawContactsAsync?fullUpdate=true&transactionUUID=u1&lastBatch=false", {},
         xmlType, fixture("rawContacts.request.xml"), "", "YES"},
        {"raw contacts by id",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfPSRawContact>(
                 RUDURContactsServiceGetRawContacts(d, false, *golden<WSCollectionOfMyIDLong>("LongIDs.request.xml"),
                                                    0, e),
                 [](const auto& r) { return count(r.PSRawContacts()); });
         },
         "POST /ContactsService/getRawContacts?bIncludingMetadata=false", {}, xmlType, fixture("LongIDs.request.xml"),
         fixture("rawContacts.reply.xml"), "2"},
        {"blocked numbers",
         [](DCDevice& d, OBLError* e) {
             return yes(RUDURContactsServiceAddBlockedNumber(
                 d, *golden<WSCollectionOfPSBlockedNumber>("blockedNumbers.request.xml"), 0, e));
         },
         "POST /ContactsService/addBlockedNumber", {}, xmlType, fixture("blockedNumbers.request.xml"), "", "YES"},
        {"a group sent as XML, the reply handed back as text",
         [](DCDevice& d, OBLError* e) {
             return RUDURContactsServiceUpdateContactGroup(d, *golden<WSPSContactGroup>("PSContactGroup.request.xml"),
                                                           0, e);
         },
         "POST /ContactsService/updateContactGroup", {}, xmlType, fixture("PSContactGroup.request.xml"),
         replyDocument("lastVersionOfContactGroup", "12"), QString::fromUtf8(replyDocument("lastVersionOfContactGroup", "12"))},
        {"a flag, true",
         [](DCDevice& d, OBLError* e) { return yes(RUDURDiverseServiceSetMTPEnabled(d, true, 0, e)); },
         "GET /DiverseService/setMTPEnabled?enabled=true", {}, formType, noBody, "", "YES"},
        {"a flag, false",
         [](DCDevice& d, OBLError* e) { return yes(RUDURDiverseServiceSetMTPEnabled(d, false, 0, e)); },
         "GET /DiverseService/setMTPEnabled?enabled=false", {}, formType, noBody, "", "YES"},
        {"an action without query or body",
         [](DCDevice& d, OBLError* e) { return yes(RUDURDiverseServiceAlive(d, 0, e)); },
         "POST /DiverseService/alive", {}, QByteArray(), noBody, "", "YES"},
        {"the client named by headers, in the legacy escaping",
         [](DCDevice& d, OBLError* e) {
             return present<WSConnectedByResult>(
                 RUDURClientDevicesServiceConnectedBy(d, "desktop 1", "Ada's PC #2 & co", 0, e),
                 [](const auto& r) { return yes(r.content()); });
         },
         "GET /ClientDevicesService/connectedBy",
         {{"X-Pavex-DeviceID", "desktop%201"}, {"X-PX-DeviceFriendlyName", "Ada's%20PC%20%232%20&%20co"}}, formType,
         noBody, fixture("ConnectedByResult.reply.xml"), "YES"},
        {"a credential from the root's attributes, bits clear, a missing one null",
         [](DCDevice& d, OBLError* e) {
             return present<WSHttpBasicCredential>(
                 RUDURClientDevicesServiceCreateCredential_Sub(d, "me", 0, e), [](const auto& r) {
                     return r.username() + u'|' + orNull(r.password()) + u'|' + QString::number(r.bitmap_1());
                 });
         },
         "GET /ClientDevicesService/createCredential", {{"X-Pavex-DeviceID", "me"}}, formType, noBody,
         "<HttpBasicCredential xmlns=\"urn:pavex:ruv:webservices\" username=\"ada\"/>", "ada|null|0"},
        {"call-log records",
         [](DCDevice& d, OBLError* e) {
             return present<WSLongArray>(
                 RUDURCalllogServiceAddAtMost300Calls(d, *golden<WSArrayOfCallLogRecord>("CallLogCalls.request.xml"),
                                                      0, e),
                 [](const auto& r) {
                     QStringList ids;
                     for (qint64 id : r.Values() ? r.Values()->longs().value_or(QList<qint64>()) : QList<qint64>())
                         ids << QString::number(id);
                     return ids.join(u',');
                 });
         },
         "POST /CalllogService/addAtMost300Calls", {}, xmlType, fixture("CallLogCalls.request.xml"),
         fixture("LongArray.reply.xml"), "5,-7,1099511627776"},
        {"call-log ids",
         [](DCDevice& d, OBLError* e) {
             return present<WSCountOfDeletedCallLogs>(
                 RUDURCalllogServiceDeleteCalls(d, *golden<WSLongArray>("LongArray.request.xml"), 0, e),
                 [](const auto& r) { return QString::number(r.content()); });
         },
         "POST /CalllogService/deleteCalls", {}, xmlType, fixture("LongArray.request.xml"),
         replyDocument("CountOfDeletedCallLogs", "3"), "3"},
        {"a path and the largest 64-bit limit",
         [](DCDevice& d, OBLError* e) {
             return bytes(RUDURFileServiceRead(d, "/sdcard/Music/a b.mp3", 0, std::numeric_limits<qint64>::max(), 0, e));
         },
         "GET /FileService/read?path=%2Fsdcard%2FMusic%2Fa%20b.mp3&offset=0&limit=9223372036854775807", {}, formType,
         noBody, QByteArray("ID3\x00", 4), "49443300"},
        {"a range only in its header",
         [](DCDevice& d, OBLError* e) { return bytes(RUDURFileServiceReadRange(d, "/sdcard/x", "bytes=0-9", 0, e)); },
         "GET /FileService/readRange?path=%2Fsdcard%2Fx", {{"Range", "bytes=0-9"}}, formType, noBody, "0123456789",
         "30313233343536373839"},
        {"non-ASCII in a path, append false",
         [raw](DCDevice& d, OBLError* e) {
             return yes(RUDURFileServiceWrite(d, "/sdcard/\u00e9=?.txt", false, raw, 0, e));
         },
         "POST /FileService/write?path=%2Fsdcard%2F%C3%A9%3D%3F.txt&append=false", {}, octetType, raw, "", "YES"},
        {"multipart/form-data without a boundary; the caller's data is the whole body",
         [](DCDevice& d, OBLError* e) {
             return yes(RUDURFileServiceFormUpload(d, "/sdcard/f", "--x\r\n\r\nbody\r\n--x--", 0, e));
         },
         "POST /FileService/formUpload?path=%2Fsdcard%2Ff", {}, "multipart/form-data", "--x\r\n\r\nbody\r\n--x--", "",
         "YES"},
        {"a listing whose entries tell folders",
         [](DCDevice& d, OBLError* e) {
             return present<WSDirectoryList_Sub>(RUDURFileServiceListDirectory_Sub(d, "/sdcard", 0, e),
                                                 [](const WSDirectoryList_Sub& r) {
                                                     QStringList entries;
                                                     const auto files = r.files()->files().value();
                                                     for (const auto& entry : files)
                                                         entries << entry->content().left(6) + (entry->isDir() ? "/" : "");
                                                     return entries.join(u',');
                                                 });
         },
         "GET /FileService/listDirectory?path=%2Fsdcard", {}, formType, noBody, fixture("DirectoryList.reply.xml"),
         QStringLiteral("Alarms/,Caf\u00e9 \u2615,")},
        {"file names to scan",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfMSMediaFileInfo>(
                 RUDURMediaServiceScanMediaFiles(d, *golden<WSCollectionOfFilenameInfo>("mediafilenames.request.xml"),
                                                 0, e),
                 [](const auto& r) { return QString::number(r.mediaFileInfos().value().last()->_id()); });
         },
         "POST /MediaService/scanMediaFiles", {}, xmlType, fixture("mediafilenames.request.xml"),
         fixture("mediaFileInfos.reply.xml"), "-1"},
        {"a media query",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfMSMediaFile>(
                 RUDURMediaServiceQueryMediaFiles(d, *golden<WSMSQueryParameters>("MSQueryParameters.request.xml"), 0,
                                                  e),
                 [](const auto& r) { return QString::number(r.items().value().first()->_id()); });
         },
         "POST /MediaService/queryMediaFiles", {}, xmlType, fixture("MSQueryParameters.request.xml"),
         fixture("MediaFiles.reply.xml"), "1099511627776"},
        {"a plain-text query answered as bytes, undecoded",
         [](DCDevice& d, OBLError* e) {
             return bytes(RUDURMediaServiceQueryMediaFilesInPlainText(
                 d, *golden<WSMSQueryParameters>("MSQueryParameters.request.xml"), 0, e));
         },
         "POST /MediaService/queryMediaFilesInPlainText", {}, xmlType, fixture("MSQueryParameters.request.xml"),
         "7\t\xff\n", "3709ff0a"},
        {"a plain-text gallery query answered as text",
         [](DCDevice& d, OBLError* e) {
             return RUDURMediaServiceQueryMMPFilesInPlainText(
                 d, *golden<WSMSQueryParameters>("MSQueryParameters.request.xml"), 0, e);
         },
         "POST /MediaService/queryMMPFilesInPlainText", {}, xmlType, fixture("MSQueryParameters.request.xml"),
         "7\tCaf\xc3\xa9\n", QStringLiteral("7\tCaf\u00e9\n")},
        {"audio ids as plain text",
         [](DCDevice& d, OBLError* e) { return RUDURMediaServiceRemoveAudiosFromPlaylist(d, twoTo40, true, "1\n2", 0, e); },
         "POST /MediaService/removeAudiosFromPlaylist?playlistId=1099511627776&deleting=true", {}, "text/plain",
         "1\n2", "2", "2"},
        {"playlists",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfMSPlaylist>(
                 RUDURMediaServiceAddPlaylists(d, *golden<WSCollectionOfMSPlaylist>("Playlists.request.xml"), 0, e),
                 [](const auto& r) { return count(r.items()); });
         },
         "POST /MediaService/addPlaylists", {}, xmlType, fixture("Playlists.request.xml"),
         fixture("Playlists.reply.xml"), "2"},
        {"a media-store row, text back",
         [](DCDevice& d, OBLError* e) {
             return RUDURMediaServiceUpdateMediaFile(d, *golden<WSMSMediaFile>("MSMediaFile.request.xml"), 0, e);
         },
         "POST /MediaService/updateMediaFile", {}, xmlType, fixture("MSMediaFile.request.xml"), "1", "1"},
        {"gallery rows",
         [](DCDevice& d, OBLError* e) {
             return present<WSCountOfUpdatedMMPFiles>(
                 RUDURMediaServiceUpdateMMPFiles(d, *golden<WSCollectionOfMMPFile>("MMPFiles.request.xml"), 0, e),
                 [](const auto& r) { return r.content(); });
         },
         "POST /MediaService/updateMMPFiles", {}, xmlType, fixture("MMPFiles.request.xml"),
         replyDocument("CountOfUpdatedMMPFiles", "4"), "4"},
        {"the media collections of the gallery, through APKInterface",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfMSMediaCollectionZelto>(
                 APKInterface::RUDURMediaServiceGetZeltoMediaCollections(d, 1, 255, 0, e), [](const auto& r) {
                     const auto first = r.items().value().first();
                     return first->Name() + u'|' + count(first->Subset()->items()) + u'|' + first->Cover()->DataPath();
                 });
         },
         "GET /MediaService/getZeltoMediaCollections?sourceType=1&mediaType=255", {}, formType, noBody,
         fixture("MediaCollectionsZelto.reply.xml"), "Holiday & friends|1|/sdcard/DCIM/IMG_0001.jpg"},
        {"an MMS part's file, its id only in a header",
         [raw](DCDevice& d, OBLError* e) {
             return present<WSUploadPartFileResult>(RUDURMessageServiceUploadFileToAppParts(d, 0, raw, 0, e),
                                                    [](const auto& r) { return r.content(); });
         },
         "POST /MessageService/uploadFileToAppParts", {{"X-Pavex-Part-ID", "0"}}, octetType, raw,
         replyDocument("UploadPartFileResult", "content://mms/part/0"), "content://mms/part/0"},
        {"text messages",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfLong>(
                 RUDURMessageServiceAddSMSMessages(d, *golden<WSCollectionOfSMSMessage>("SMSMsgs.request.xml"), 0, e),
                 [](const auto& r) { return count(r.items()); });
         },
         "POST /MessageService/addSMSMessages", {}, xmlType, fixture("SMSMsgs.request.xml"),
         fixture("CollectionOfLong.reply.xml"), "4"},
        {"message ids under the root CollectionOfLong",
         [](DCDevice& d, OBLError* e) {
             WSCollectionOfLong ids;
             ids.setItems(QList<qint64>{5, -7, twoTo40});
             ids.setBitmap_1(1);
             return present<WSCollectionOfSMSMessage>(RUDURMessageServiceGetSMSMessages(d, ids, 0, e),
                                                      [](const auto& r) { return count(r.items()); });
         },
         "POST /MessageService/getSMSMessages", {}, xmlType, QByteArray(), fixture("SMSMsgs.reply.xml"), "2",
         "CollectionOfLong.request.xml"},
        {"the query's delimiters inside a message",
         [](DCDevice& d, OBLError* e) {
             return present<WSCollectionOfString>(RUDURMessageServiceDivideMessage(d, "a&b=c+d 100%", 0, e),
                                                  [](const auto& r) { return count(r.parts()); });
         },
         "GET /MessageService/divideMessage?message=a%26b%3Dc%2Bd%20100%25", {}, formType, noBody,
         replyDocument("CollectionOfString", "<part>a&amp;b=c</part><part>+d 100%</part>"), "2"},
        {"a system property",
         [](DCDevice& d, OBLError* e) {
             return present<WSPSSystemProperty>(RUDURPlatformServiceGetSystemProperty(d, "ro.build.id", 0, e),
                                                [](const auto& r) { return r.content(); });
         },
         "GET /PlatformService/getSystemProperty?propName=ro.build.id", {}, formType, noBody,
         fixture("PSSystemProperty.reply.xml"), QStringLiteral("mounted & <ro> Caf\u00e9 \u2615")},
    };
}

class conduoCallRequests : public testing::Test
{
protected:
    void SetUp() override { device.setInOBL(); }

    DCStubServer stub;
    DCDevice device{stub.baseURL()};
};

TEST_F(conduoCallRequests, eachCallSendsItsExactRequestAndReadsItsReply)
{
    const std::vector<ExactCall> calls = exactCalls();
    for (const ExactCall& exact : calls)
        stub.enqueue(DCStubReply::ok(exact.reply));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const ExactCall& exact = calls[i];
        SCOPED_TRACE(exact.name);
        OBLError error;
        EXPECT_EQ(exact.call(device, &error).toStdString(), exact.result.toStdString());
        EXPECT_FALSE(isErrorSet(error)) << errorDescription(error).toStdString();

        const QList<DCStubRequest> requests = stub.requests();
        ASSERT_EQ(requests.size(), qsizetype(i + 1));
        const DCStubRequest& request = requests.last();
        EXPECT_EQ((request.method + ' ' + request.target).toStdString(), exact.requestLine.toStdString());
        EXPECT_TRUE(request.raw.startsWith(exact.requestLine + " HTTP/1.1\r\n"));
        for (const auto& [name, value] : exact.headers)
            EXPECT_EQ(request.header(name).toStdString(), value.toStdString()) << name.constData();
        EXPECT_EQ(request.header("Content-Type").toStdString(), exact.contentType.toStdString());
        if (exact.ownBodyFixture.isEmpty()) {
            EXPECT_EQ(request.body.toStdString(), exact.body.toStdString());
            if (!exact.contentType.isNull() && request.method == "POST") {
                EXPECT_EQ(request.header("Content-Length"), QByteArray::number(exact.body.size()));
            }
        } else {
            expectOwnFixture(request.body, exact.ownBodyFixture);
        }
    }
}

// A device whose repair gives up without saying why: a failed exchange
// leaves no reply and no error, as when the phone left OBL mode meanwhile.
class GivingUpDevice : public DCDevice
{
public:
    using DCDevice::DCDevice;
    bool fixup(OBLError*) override { return false; }
    bool fixup2(OBLError*) override { return false; }
};

// One call of each result kind, its result as a word.
struct KindCall {
    const char* kind;
    std::function<QString(DCDevice&, OBLError*)> call;
};

const std::vector<KindCall> kindCalls = {
    {"BOOL", [](DCDevice& d, OBLError* e) { return yes(RUDURFileServiceDelete(d, "/sdcard/a", 0, e)); }},
    {"text", [](DCDevice& d, OBLError* e) { return orNull(RUDURDiverseServiceGetInstanceID(d, 0, e)); }},
    {"data", [](DCDevice& d, OBLError* e) { return bytes(RUDURFileServiceRead(d, "/sdcard/a", 0, 9, 0, e)); }},
    {"object",
     [](DCDevice& d, OBLError* e) {
         return present<WSBatteryStatus>(RUDURPowerManagerServiceGetBatteryStatus(d, 0, e),
                                         [](const auto& r) { return r.level(); });
     }},
};

QString failed(const char* kind)
{
    return QString::fromLatin1(kind) == u"BOOL" ? QStringLiteral("NO") : QStringLiteral("null");
}

TEST_F(conduoCallRequests, anErrorPageFailsEveryKindOfCallWithItsTextAndStatus)
{
    for (const int status : {500, 404, 302}) {
        for (const KindCall& kind : kindCalls) {
            SCOPED_TRACE(std::string(kind.kind) + " " + std::to_string(status));
            stub.enqueue(DCStubReply::withStatus(status, "<html>gone</html>"));
            OBLError error;
            EXPECT_EQ(kind.call(device, &error), failed(kind.kind));
            EXPECT_EQ(error.domain(), DCDomain);
            EXPECT_EQ(error.code(), 54);
            EXPECT_EQ(DCUserData(error).toString(), "<html>gone</html>");
            EXPECT_EQ(error.userInfo().value(DCDomainHTTPStatusKey).toInt(), status);
        }
    }
}

TEST_F(conduoCallRequests, noReplyAndNoErrorFailsEveryKindOfCallWithCode25)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    GivingUpDevice givingUp(stub.baseURL());
    givingUp.setInOBL();
    for (const KindCall& kind : kindCalls) {
        SCOPED_TRACE(kind.kind);
        DCStubReply cut;
        cut.cutRequestAt = 0;
        stub.enqueue(cut);
        OBLError error;
        EXPECT_EQ(kind.call(givingUp, &error), failed(kind.kind));
        EXPECT_EQ(error.domain(), DCDomain);
        EXPECT_EQ(error.code(), 25);
    }
}

TEST_F(conduoCallRequests, repliesThatDoNotReadAsTheirKind)
{
    struct Case {
        const char* name;
        std::size_t kind;
        QByteArray reply;
        QString result;
        QString errorDomain;
    };
    const QString xmlDomain = WSXMLDocument::errorDomain;
    const Case cases[] = {
        {"plain text for an object", 3, "level=57", "null", xmlDomain},
        {"an empty reply for an object", 3, "", "null", xmlDomain},
        {"a document type for an object", 3, "<!DOCTYPE b [<!ENTITY e \"x\">]><b>&e;</b>", "null", xmlDomain},
        {"another root name for an object, filled all the same", 3,
         "<Other xmlns=\"urn:pavex:ruv:webservices\"><level>57</level></Other>", "57", QString()},
        {"an empty reply for a text", 1, "", "", QString()},
        {"bytes that are not UTF-8 for a text", 1, "caf\xe9", "null", QString()},
        {"an empty reply for data", 2, "", "", QString()},
        {"an error page with status 200 for a flag", 0, "<html>Error</html>", "YES", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub.enqueue(DCStubReply::ok(c.reply));
        OBLError error(QStringLiteral("Stale"), 1);
        EXPECT_EQ(kindCalls[c.kind].call(device, &error), c.result);
        EXPECT_EQ(error.domain(), c.errorDomain) << errorDescription(error).toStdString();
    }
}

TEST_F(conduoCallRequests, aOneValueAnswerWithoutTextIsPresentAndZero)
{
    stub.enqueue(DCStubReply::ok(replyDocument("countOfRemovedEvents", "")));
    const auto removed = RUDURCalendarsServiceRemoveEvents(device, "a", "b", false, WSPSLongIDs(), 0, nullptr);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->content(), 0);
    EXPECT_EQ(removed->bitmap_1(), 1u);
}

TEST_F(conduoCallRequests, aNullErrorSlotStillRunsTheCall)
{
    stub.enqueue(DCStubReply::withStatus(500, "boom"));
    EXPECT_FALSE(RUDURFileServiceMkdirs(device, "/sdcard/a", 0, nullptr));
    stub.enqueue(DCStubReply::ok());
    EXPECT_TRUE(RUDURFileServiceMkdirs(device, "/sdcard/a", 0, nullptr));
    EXPECT_EQ(stub.requests().size(), 2);
}

TEST_F(conduoCallRequests, theAPKInterfaceForwardsItsArgumentsInOrder)
{
    WSMSQueryParameters query;
    WSLongArray ids;
    OBLError error;
    APKInterface::diverseServiceGetZeltoCheckInData(device, 0, &error);
    APKInterface::RUDURMediaServiceQueryMediaFiles(device, query, 0, &error);
    APKInterface::RUDURMediaServiceCreateZeltoMediaEvent(device, "Trip", 0, &error);
    APKInterface::RUDURMediaServiceDeleteZeltoMediaEvent(device, 1, "event", "e-1", ids, 0, &error);
    APKInterface::RUDURMediaServiceSplitToZeltoMediaEvent(device, 1, "event", "e-1", 2, "valbum", "v-2", ids, 0,
                                                          &error);
    APKInterface::RUDURMediaServiceCreateAndSplitToZeltoMediaEvent(device, 3, "event", "e-1", "New", ids, 0, &error);
    QStringList targets;
    for (const DCStubRequest& request : stub.requests())
        targets << QString::fromUtf8(request.method + ' ' + request.target);
    EXPECT_EQ(targets, QStringList({
                           "GET /DiverseService/getZeltoCheckInData",
                           "POST /MediaService/queryMediaFiles",
                           "GET /MediaService/createZeltoMediaEvent?eventName=Trip",
                           "POST /MediaService/deleteZeltoMediaEvent?sourceType=1&collectionType=event&id=e-1",
                           "POST /MediaService/splitToZeltoMediaEvent?sourceTypeSrc=1&collectionTypeSrc=event&idSrc=e-1"
                           "&sourceTypeDst=2&collectionTypeDst=valbum&idDst=v-2",
                           "POST /MediaService/createAndSplitToZeltoMediaEvent?sourceTypeSrc=3&collectionTypeSrc=event"
                           "&idSrc=e-1&eventName=New",
                       }));
}

} // namespace
