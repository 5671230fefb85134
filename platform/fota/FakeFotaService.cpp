#include "FakeFotaService.h"

#include "DCStubServer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <map>
#include <mutex>

namespace {

const QByteArray checkinPath = "/zeltofotacheckin/rest/checkin";
const QByteArray reportPath = "/zeltofotacheckin/rest/updateMsg";

// One scripted list: its entries in order, the last repeating.
struct ReplyList
{
    QJsonArray entries;
    int next = 0;

    QJsonObject take()
    {
        if (entries.isEmpty())
            return {};
        const QJsonObject entry = entries.at(std::min<int>(next, int(entries.size()) - 1)).toObject();
        ++next;
        return entry;
    }
};

} // namespace

struct FakeFotaService::Private
{
    DCStubServer server;
    std::mutex mutex;
    ReplyList checkins;
    std::map<QString, ReplyList> checkinsByImei;
    QString checkinLog;
    QString reportSink;
    QString packagePath;
    QJsonArray packageBefore;
    int packageRequests = 0;

    explicit Private(int port) : server(port) {}

    void append(const QString& file, const DCStubRequest& request)
    {
        if (file.isEmpty())
            return;
        QJsonObject headers;
        for (const auto& [name, value] : request.headers)
            headers.insert(QString::fromLatin1(name), QString::fromUtf8(value));
        QJsonObject line{{QStringLiteral("path"), QString::fromUtf8(request.path)},
                         {QStringLiteral("headers"), headers},
                         {QStringLiteral("body"), QString::fromUtf8(request.body)}};
        const std::scoped_lock lock(mutex);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Append))
            out.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }

    DCStubReply checkin(const DCStubRequest& request)
    {
        append(checkinLog, request);
        const QString imei =
            QJsonDocument::fromJson(request.body).object().value(QStringLiteral("imei")).toString();
        QJsonObject entry;
        {
            const std::scoped_lock lock(mutex);
            const auto byImei = checkinsByImei.find(imei);
            entry = byImei != checkinsByImei.end() ? byImei->second.take() : checkins.take();
        }
        if (entry.isEmpty())
            return DCStubReply::withStatus(404);
        const QJsonValue reply = entry.value(QStringLiteral("reply"));
        QByteArray body = reply.isString() ? reply.toString().toUtf8()
                        : reply.isObject() ? QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact)
                        : reply.isArray()  ? QJsonDocument(reply.toArray()).toJson(QJsonDocument::Compact)
                                           : QByteArray();
        body.replace("{base}", server.baseURL().toUtf8());
        DCStubReply answer = DCStubReply::withStatus(entry.value(QStringLiteral("status")).toInt(200), body);
        answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
        answer.delay = std::chrono::milliseconds(entry.value(QStringLiteral("delayMs")).toInt(0));
        return answer;
    }

    DCStubReply package(const DCStubRequest& request)
    {
        {
            const std::scoped_lock lock(mutex);
            const int index = packageRequests++;
            if (index < packageBefore.size())
                return DCStubReply::withStatus(packageBefore.at(index).toInt(404));
        }
        const QFileInfo info(packagePath);
        if (!info.isFile())
            return DCStubReply::withStatus(404);
        const Range range = rangeFor(request.header("Range"), info.size());
        DCStubReply answer = DCStubReply::withStatus(range.status);
        answer.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
        if (!range.contentRange.isEmpty())
            answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", range.contentRange));
        if (range.status == 416)
            return answer;
        answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/zip"));
        answer.bodyFile = packagePath;
        answer.bodyFileOffset = range.offset;
        answer.bodyFileLength = range.length;
        return answer;
    }
};

FakeFotaService::FakeFotaService(const QJsonObject& script, int port) : d(std::make_unique<Private>(port))
{
    d->checkins.entries = script.value(QStringLiteral("checkin")).toArray();
    const QJsonObject byImei = script.value(QStringLiteral("checkinByImei")).toObject();
    for (auto it = byImei.begin(); it != byImei.end(); ++it)
        d->checkinsByImei[it.key()].entries = it.value().toArray();
    d->checkinLog = script.value(QStringLiteral("checkinLog")).toString();
    d->reportSink = script.value(QStringLiteral("reportSink")).toString();
    const QJsonObject package = script.value(QStringLiteral("package")).toObject();
    d->packagePath = package.value(QStringLiteral("path")).toString();
    d->packageBefore = package.value(QStringLiteral("before")).toArray();
    const QByteArray packageURLPath =
        package.value(QStringLiteral("urlPath")).toString(QStringLiteral("/fota/package.zip")).toUtf8();

    d->server.setDefaultReply(DCStubReply::withStatus(404));
    Private* self = d.get();
    d->server.serveHandler(checkinPath, [self](const DCStubRequest& request) { return self->checkin(request); });
    d->server.serveHandler(reportPath, [self](const DCStubRequest& request) {
        self->append(self->reportSink, request);
        return DCStubReply::ok("{}");
    });
    if (!d->packagePath.isEmpty())
        d->server.serveHandler(packageURLPath, [self](const DCStubRequest& request) { return self->package(request); });
}

FakeFotaService::~FakeFotaService()
{
    d->server.stop();
}

std::unique_ptr<FakeFotaService> FakeFotaService::fromScript(const QByteArray& json, int port, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        if (error)
            *error = parseError.error == QJsonParseError::NoError ? QStringLiteral("the script is not a JSON object")
                                                                  : parseError.errorString();
        return nullptr;
    }
    return std::make_unique<FakeFotaService>(document.object(), port);
}

int FakeFotaService::port() const
{
    return d->server.port();
}

QString FakeFotaService::baseURL() const
{
    return d->server.baseURL();
}

DCStubServer& FakeFotaService::server()
{
    return d->server;
}

FakeFotaService::Range FakeFotaService::rangeFor(const QByteArray& rangeHeader, qint64 size)
{
    Range range;
    range.length = size;
    const QByteArray header = rangeHeader.trimmed();
    if (!header.startsWith("bytes="))
        return range;
    const QByteArray bounds = header.mid(6);
    const qsizetype dash = bounds.indexOf('-');
    if (dash <= 0 || bounds.contains(','))
        return range;
    bool firstOk = false;
    const qint64 first = bounds.left(dash).trimmed().toLongLong(&firstOk);
    const QByteArray lastText = bounds.mid(dash + 1).trimmed();
    bool lastOk = lastText.isEmpty();
    qint64 last = lastText.isEmpty() ? size - 1 : lastText.toLongLong(&lastOk);
    if (!firstOk || !lastOk || first < 0)
        return range;
    if (first >= size) {
        range.status = 416;
        range.length = 0;
        range.contentRange = "bytes */" + QByteArray::number(size);
        return range;
    }
    if (last < first)
        return range;
    last = std::min(last, size - 1);
    range.status = 206;
    range.offset = first;
    range.length = last - first + 1;
    range.contentRange =
        "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(size);
    return range;
}
