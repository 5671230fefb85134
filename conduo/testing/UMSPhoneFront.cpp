#include "UMSPhoneFront.h"

#include "FolderBackedDevice.h"
#include "FolderMediaStore.h"
#include "FolderVolumeService.h"

#include <QFile>
#include <QSaveFile>
#include <QUrlQuery>

namespace {

const char* const defaultVolumes = "/storage/emulated/0 mounted primary internal Internal storage\n"
                                   "/storage/sdcard1 mounted secondary removable SD card\n";

// Every volume of the phone root, whoever holds it: the phone's media store
// keeps listing a volume it has handed over.
QList<FolderMediaStore::Volume> phoneRootVolumes(const QString& phoneRoot)
{
    QFile conf(phoneRoot + QStringLiteral("/data/system/volumes.conf"));
    const QString text = conf.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(conf.readAll())
                                                                          : QString::fromLatin1(defaultVolumes);
    QList<FolderMediaStore::Volume> volumes;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString mountPoint = line.section(u' ', 0, 0);
        if (mountPoint.startsWith(u'/'))
            volumes.append({mountPoint, phoneRoot + mountPoint});
    }
    return volumes;
}

} // namespace

UMSPhoneFront::UMSPhoneFront(const QString& phoneRoot, int bridgePort, quint32 locationID,
                             std::shared_ptr<FolderVolumeService> volumes)
    : m_phoneRoot(phoneRoot), m_locationID(locationID), m_volumes(std::move(volumes))
{
    for (const FolderBackedDevice::UnservedAnswer& answer : FolderBackedDevice::unservedAnswers())
        m_stub.serveFixture(QByteArray(answer.path), QString::fromLatin1(answer.fixture));
    FolderBackedDevice::serveUnservedHandlers(m_stub, bridgePort);
    m_stub.serveHandler("DiverseService/setUsbMassStorageEnabled", [this](const DCStubRequest& request) {
        const bool enabled = QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(QStringLiteral("enabled"))
                             == QLatin1String("true");
        if (!writeVolumeStates(m_phoneRoot, enabled ? QStringLiteral("shared") : QStringLiteral("mounted")))
            return DCStubReply::ok("false");
        if (enabled) {
            ++m_enabled;
            m_volumes->removeAllDisks();
            m_volumes->addPhoneRootDisks(m_phoneRoot, m_locationID);
        } else {
            ++m_disabled;
            m_volumes->removeAllDisks();
        }
        return DCStubReply::ok("true");
    });
    m_stub.serveHandler("DiverseService/setMTPEnabled",
                        [](const DCStubRequest&) { return DCStubReply::ok("true"); });
    FolderMediaStore::serveOn(m_stub, [root = m_phoneRoot] { return phoneRootVolumes(root); });
    m_stub.relayTo(bridgePort);
}

bool UMSPhoneFront::writeVolumeStates(const QString& phoneRoot, const QString& state)
{
    const QString path = phoneRoot + QStringLiteral("/data/system/volumes.conf");
    QFile current(path);
    QString text = current.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(current.readAll())
                                                                       : QString::fromLatin1(defaultVolumes);
    current.close();
    QStringList lines;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split(u' ');
        if (fields.size() >= 2 && fields[0].startsWith(u'/'))
            fields[1] = state;
        lines.append(fields.join(u' '));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(u'\n').toUtf8() + '\n');
    return file.commit();
}
