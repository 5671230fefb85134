#pragma once
// The firmware services' stand-in behind fake-fota-service (see
// FakeFotaService.md): a stub server on 127.0.0.1 answering check-ins from
// a script, sinking reports into a JSON-lines file and serving a package
// file with byte ranges, streamed from disk.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class DCStubServer;

class FakeFotaService
{
public:
    // Listens at once (port 0: a free one); the script as read.
    FakeFotaService(const QJsonObject& script, int port = 0);
    ~FakeFotaService();
    FakeFotaService(const FakeFotaService&) = delete;
    FakeFotaService& operator=(const FakeFotaService&) = delete;

    // Null when the bytes are not a JSON object; error says why.
    static std::unique_ptr<FakeFotaService> fromScript(const QByteArray& json, int port, QString* error);

    int port() const;
    QString baseURL() const;
    DCStubServer& server();

    // What a package request with this Range header gets (status,
    // Content-Range, offset, length), for the file's size.
    struct Range
    {
        int status = 200;
        QByteArray contentRange;
        qint64 offset = 0;
        qint64 length = 0;
    };
    static Range rangeFor(const QByteArray& rangeHeader, qint64 size);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
