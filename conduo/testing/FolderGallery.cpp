#include "FolderGallery.h"

#include "DCStubServer.h"
#include "WSArrayOflong.h"
#include "WSLongArray.h"
#include "WSCollectionOfMMPFile.h"
#include "WSMMPFile.h"
#include "WSMSMediaFile.h"
#include "WSCollectionOfMSQueryStringType.h"
#include "WSMSQueryParameters.h"
#include "WSMSQueryStringType.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

constexpr char collectionsPath[] = "MediaService/getZeltoMediaCollections";
constexpr char mediaQueryPath[] = "MediaService/queryMediaFiles";
constexpr char mmpQueryPath[] = "MediaService/queryMMPFilesInPlainText";
constexpr char mediaUpdatePath[] = "MediaService/updateMediaFile";
constexpr char mmpUpdatePath[] = "MediaService/updateMMPFiles";
constexpr char vfolderPath[] = "MediaService/updateVFolderToCAlbumForMCP";
constexpr char copyRunningPath[] = "MediaService/setCopyFilesIsRunning";
constexpr char copyFinishedPath[] = "MediaService/finishCopyFiles";
constexpr char blobBackupPath[] = "AppService/backupMCP";
constexpr char blobRestorePath[] = "AppService/restoreMCP";
constexpr char splitPath[] = "MediaService/splitToZeltoMediaEvent";
constexpr char createAndSplitPath[] = "MediaService/createAndSplitToZeltoMediaEvent";

constexpr char xmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr char namespaces[] =
    " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray element(const char* name, const QByteArray& value)
{
    return QByteArray("<") + name + '>' + value + "</" + name + '>';
}

template<class T>
std::shared_ptr<T> readBody(const QByteArray& body)
{
    OBLError error;
    const std::unique_ptr<WSXMLElement> root = WSXMLDocument::rootElementWithData(body, &error);
    return root ? T::initFromXML(*root, &error) : nullptr;
}

QString queryValue(const DCStubRequest& request, const QString& name)
{
    return QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

QStringList FolderGallery::methodPaths(bool ownsMediaQuery)
{
    QStringList paths;
    for (const char* path : {collectionsPath, mmpQueryPath, mediaUpdatePath, mmpUpdatePath, vfolderPath,
                             copyRunningPath, copyFinishedPath, blobBackupPath, blobRestorePath, splitPath,
                             createAndSplitPath})
        paths.append(QString::fromLatin1(path));
    if (ownsMediaQuery)
        paths.append(QString::fromLatin1(mediaQueryPath));
    return paths;
}

void FolderGallery::setCollections(const QList<Collection>& collections)
{
    const std::scoped_lock lock(m_lock);
    m_collections = collections;
}

QList<FolderGallery::Collection> FolderGallery::collections() const
{
    const std::scoped_lock lock(m_lock);
    return m_collections.value_or(QList<Collection>());
}

void FolderGallery::setCollectionsReadFails(bool fails)
{
    const std::scoped_lock lock(m_lock);
    m_collectionsReadFails = fails;
}

QList<FolderGallery::MediaRow> FolderGallery::mediaRows() const
{
    const std::scoped_lock lock(m_lock);
    return m_mediaRows;
}

QStringList FolderGallery::requestLog() const
{
    const std::scoped_lock lock(m_lock);
    return m_requestLog;
}

void FolderGallery::logRequest(const char* path, const QByteArray& query)
{
    const std::scoped_lock lock(m_lock);
    m_requestLog.append(QString::fromLatin1(path) + u'?' + QString::fromUtf8(query));
}

void FolderGallery::moveRows(const QList<qint64>& ids, const QString& collectionId)
{
    for (MediaRow& row : m_mediaRows) {
        if (ids.contains(row.id))
            row.vfolder = collectionId;
    }
}

void FolderGallery::setMediaRows(const QList<MediaRow>& rows)
{
    const std::scoped_lock lock(m_lock);
    m_mediaRows = rows;
}

void FolderGallery::setMMPReply(const QByteArray& text)
{
    const std::scoped_lock lock(m_lock);
    m_mmpReply = text;
}

void FolderGallery::setBlob(const QString& packageName, const QByteArray& blob)
{
    const std::scoped_lock lock(m_lock);
    m_blobs.insert(packageName, blob);
}

void FolderGallery::removeBlob(const QString& packageName)
{
    const std::scoped_lock lock(m_lock);
    m_blobs.remove(packageName);
}

std::optional<QByteArray> FolderGallery::blob(const QString& packageName) const
{
    const std::scoped_lock lock(m_lock);
    const auto found = m_blobs.constFind(packageName);
    if (found == m_blobs.constEnd())
        return std::nullopt;
    return *found;
}

QStringList FolderGallery::askedBlobPackages() const
{
    const std::scoped_lock lock(m_lock);
    return m_askedBlobPackages;
}

QList<std::shared_ptr<WSMSMediaFile>> FolderGallery::updatedMediaFiles() const
{
    const std::scoped_lock lock(m_lock);
    return m_updatedMediaFiles;
}

QList<QList<std::shared_ptr<WSMMPFile>>> FolderGallery::updatedMMPFileRequests() const
{
    const std::scoped_lock lock(m_lock);
    return m_updatedMMPFiles;
}

QStringList FolderGallery::vfolderToCAlbumPaths() const
{
    const std::scoped_lock lock(m_lock);
    return m_vfolderPaths;
}

QList<FolderGallery::Notice> FolderGallery::notices() const
{
    const std::scoped_lock lock(m_lock);
    return m_notices;
}

void FolderGallery::clearRecords()
{
    const std::scoped_lock lock(m_lock);
    m_askedBlobPackages.clear();
    m_updatedMediaFiles.clear();
    m_updatedMMPFiles.clear();
    m_vfolderPaths.clear();
    m_notices.clear();
    m_requestLog.clear();
}

QByteArray FolderGallery::collectionElement(const Collection& collection, const QList<MediaRow>& rows)
{
    QStringList members = collection.subsetIds.isEmpty() ? QStringList{collection.id} : collection.subsetIds;
    qint32 total = 0;
    qint32 images = 0;
    for (const MediaRow& row : rows) {
        if (members.contains(row.vfolder)) {
            ++total;
            images += row.mediaType == 1 ? 1 : 0;
        }
    }
    QByteArray element = "<item xsi:type=\"MSMediaCollectionZelto\">" + ::element("Id", escaped(collection.id))
                         + ::element("CollectionType", escaped(collection.collectionType))
                         + ::element("BucketId", escaped(collection.bucketId))
                         + ::element("SourceType", QByteArray::number(collection.sourceType))
                         + ::element("MediaType", QByteArray::number(collection.mediaType))
                         + ::element("ImageCount", QByteArray::number(images))
                         + ::element("TotalCount", QByteArray::number(total))
                         + ::element("Time", QByteArray::number(collection.time));
    if (!collection.name.isNull())
        element += ::element("Name", escaped(collection.name));
    if (!collection.subsetIds.isEmpty()) {
        element += "<Subset xsi:type=\"CollectionOfMSMediaCollectionZelto\">";
        for (const QString& sub : collection.subsetIds)
            element += "<item xsi:type=\"MSMediaCollectionZelto\">" + ::element("Id", escaped(sub))
                     + ::element("CollectionType", "event") + "</item>";
        element += "</Subset>";
    }
    return element + "</item>";
}

QByteArray FolderGallery::collectionsReply() const
{
    std::optional<QList<Collection>> collections;
    QList<MediaRow> rows;
    {
        const std::scoped_lock lock(m_lock);
        collections = m_collections;
        rows = m_mediaRows;
    }
    if (!collections) {
        QFile golden(QStringLiteral(CONDUO_WEBSERVICE_FIXTURES_DIR "/MediaCollectionsZelto.reply.xml"));
        return golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
    }
    QByteArray reply = QByteArray(xmlHead) + "<MediaCollectionsZelto" + namespaces + '>';
    for (const Collection& collection : std::as_const(*collections))
        reply += collectionElement(collection, rows);
    return reply + "</MediaCollectionsZelto>";
}

// The rows of the virtual folder the selection names, of the kinds it names
// (the gallery's form "v_folder='<id>' and (media_type=1 or media_type=3)").
QByteArray FolderGallery::mediaFilesReply(const QByteArray& requestBody) const
{
    const auto query = readBody<WSMSQueryParameters>(requestBody);
    QString selection = query ? query->selection() : QString();
    // Bound values take the places of their "?" in turn.
    const auto args = query ? query->selectionArgs() : nullptr;
    for (const auto& arg : args ? args->MSQueryStringTypes().value_or(QList<std::shared_ptr<WSMSQueryStringType>>())
                                : QList<std::shared_ptr<WSMSQueryStringType>>()) {
        const qsizetype mark = selection.indexOf(u'?');
        if (mark < 0 || !arg)
            break;
        const QString quoted = u'\'' + arg->stringValue().replace(u'\'', QStringLiteral("''")) + u'\'';
        selection.replace(mark, 1, quoted);
    }
    static const QRegularExpression folderPattern(QStringLiteral("v_folder='((?:[^']|'')*)'"));
    static const QRegularExpression kindPattern(QStringLiteral("media_type=(\\d+)"));
    const QRegularExpressionMatch folder = folderPattern.match(selection);
    QList<qint32> kinds;
    for (auto match = kindPattern.globalMatch(selection); match.hasNext();)
        kinds.append(match.next().captured(1).toInt());

    QList<MediaRow> rows;
    {
        const std::scoped_lock lock(m_lock);
        rows = m_mediaRows;
    }
    QByteArray reply = QByteArray(xmlHead) + "<MediaFiles" + namespaces + '>';
    for (const MediaRow& row : std::as_const(rows)) {
        if (folder.hasMatch() && row.vfolder != folder.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")))
            continue;
        if (!kinds.isEmpty() && !kinds.contains(row.mediaType))
            continue;
        const QString name = row.path.mid(row.path.lastIndexOf(u'/') + 1);
        reply += "<item xsi:type=\"MSMediaFile\">" + element("_id", QByteArray::number(row.id))
               + element("media_type", QByteArray::number(row.mediaType))
               + element("_display_name", escaped(name)) + element("mime_type", escaped(row.mimeType))
               + element("_size", QByteArray::number(row.size)) + element("title", escaped(name.section(u'.', 0, 0)))
               + element("v_folder", escaped(row.vfolder)) + element("_data", escaped(row.path)) + "</item>";
    }
    return reply + "</MediaFiles>";
}

void FolderGallery::serveOn(DCStubServer& front, bool ownsMediaQuery)
{
    front.serveHandler(collectionsPath, [this](const DCStubRequest& request) {
        logRequest(collectionsPath, request.query);
        {
            const std::scoped_lock lock(m_lock);
            if (m_collectionsReadFails)
                return DCStubReply::withStatus(500, "gallery unavailable");
        }
        return DCStubReply::ok(collectionsReply());
    });
    // A split moves the body's files into the destination collection; a
    // create-and-split first makes a new collection of the given name.
    const auto bodyIDs = [](const QByteArray& body) {
        const auto array = readBody<WSLongArray>(body);
        const auto values = array ? array->Values() : nullptr;
        return values ? values->longs().value_or(QList<qint64>()) : QList<qint64>();
    };
    front.serveHandler(splitPath, [this, bodyIDs](const DCStubRequest& request) {
        logRequest(splitPath, request.query);
        const QString destination = queryValue(request, QStringLiteral("idDst"));
        const QList<qint64> ids = bodyIDs(request.body);
        const std::scoped_lock lock(m_lock);
        const QList<Collection> known = m_collections.value_or(QList<Collection>());
        const bool found = std::any_of(known.cbegin(), known.cend(),
                                       [&](const Collection& c) { return c.id == destination; });
        if (!found || ids.isEmpty())
            return DCStubReply::withStatus(500, "no such collection");
        moveRows(ids, destination);
        return DCStubReply::ok("true");
    });
    front.serveHandler(createAndSplitPath, [this, bodyIDs](const DCStubRequest& request) {
        logRequest(createAndSplitPath, request.query);
        const QString name = queryValue(request, QStringLiteral("eventName"));
        const QList<qint64> ids = bodyIDs(request.body);
        if (ids.isEmpty())
            return DCStubReply::withStatus(500, "no files");
        const std::scoped_lock lock(m_lock);
        Collection created{QStringLiteral("created-%1").arg(++m_createdCollections)};
        created.name = name;
        if (!m_collections)
            m_collections.emplace();
        m_collections->append(created);
        moveRows(ids, created.id);
        QByteArray element = collectionElement(created, m_mediaRows);
        // The answer is the one collection as a document of its own.
        element.replace("<item xsi:type=\"MSMediaCollectionZelto\">", QByteArray("<MediaCollectionZelto") + namespaces + '>');
        element.chop(int(sizeof("</item>") - 1));
        return DCStubReply::ok(QByteArray(xmlHead) + element + "</MediaCollectionZelto>");
    });
    if (ownsMediaQuery) {
        front.serveHandler(mediaQueryPath,
                           [this](const DCStubRequest& request) { return DCStubReply::ok(mediaFilesReply(request.body)); });
    }
    front.serveHandler(mmpQueryPath, [this](const DCStubRequest&) {
        const std::scoped_lock lock(m_lock);
        if (m_mmpReply.isNull())
            return DCStubReply::withStatus(500, "MMP database unavailable");
        return DCStubReply::ok(m_mmpReply);
    });
    front.serveHandler(mediaUpdatePath, [this](const DCStubRequest& request) {
        const auto row = readBody<WSMSMediaFile>(request.body);
        if (!row)
            return DCStubReply::withStatus(400, "bad media file");
        const std::scoped_lock lock(m_lock);
        m_updatedMediaFiles.append(row);
        return DCStubReply::ok("1");
    });
    front.serveHandler(mmpUpdatePath, [this](const DCStubRequest& request) {
        const auto rows = readBody<WSCollectionOfMMPFile>(request.body);
        if (!rows)
            return DCStubReply::withStatus(400, "bad MMP files");
        const QList<std::shared_ptr<WSMMPFile>> items = rows->items().value_or(QList<std::shared_ptr<WSMMPFile>>());
        const std::scoped_lock lock(m_lock);
        m_updatedMMPFiles.append(items);
        return DCStubReply::ok(QByteArray(xmlHead) + "<CountOfUpdatedMMPFiles" + namespaces + '>'
                               + QByteArray::number(items.size()) + "</CountOfUpdatedMMPFiles>");
    });
    front.serveHandler(vfolderPath, [this](const DCStubRequest& request) {
        const std::scoped_lock lock(m_lock);
        m_vfolderPaths.append(queryValue(request, QStringLiteral("path")));
        return DCStubReply::ok("true");
    });
    for (const char* path : {copyRunningPath, copyFinishedPath}) {
        const QString method = QString::fromLatin1(path).section(u'/', 1);
        front.serveHandler(path, [this, method](const DCStubRequest&) {
            const OBLClock::TimePoint now = OBLClock::current()->now();
            const std::scoped_lock lock(m_lock);
            m_notices.append({method, now});
            return DCStubReply::ok("true");
        });
    }
    front.serveHandler(blobBackupPath, [this](const DCStubRequest& request) {
        const QString package = queryValue(request, QStringLiteral("packageName"));
        const std::scoped_lock lock(m_lock);
        m_askedBlobPackages.append(package);
        const auto found = m_blobs.constFind(package);
        if (found == m_blobs.constEnd())
            return DCStubReply::withStatus(500, "no such provider");
        return DCStubReply::ok(*found);
    });
    front.serveHandler(blobRestorePath, [this](const DCStubRequest& request) {
        const QString package = queryValue(request, QStringLiteral("packageName"));
        const std::scoped_lock lock(m_lock);
        m_blobs.insert(package, request.body);
        return DCStubReply::ok("true");
    });
}
