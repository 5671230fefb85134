// Reading a large installed-packages reply into web-service objects, beside a
// bare streaming pass over the same bytes in the same run.
//
// The reply is generated: every field of every record present, as the
// phone's application service sends whole parcel records, with the
// application record repeated inside each component as on the wire.
#include "OBLError.h"
#include "WSClassInfo.h"
#include "WSCollectionOfPackageInfo.h"
#include "WSObject.h"
#include "WSPackageInfo.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include "WSReplyBench.h"

namespace {

constexpr qsizetype targetReplyBytes = 30 * 1000 * 1000;
constexpr int itemsPerList = 3;

// Fills every field of a new object of the class, nested records included.
WSObjectPtr filled(const WSClassInfo& info, int serial)
{
    WSObjectPtr object = info.create();
    for (int k = 0; k < info.fieldCount(); ++k) {
        const WSFieldInfo& field = info.fields()[std::size_t(k)];
        switch (field.kind) {
        case WSKind::Text:
            object->setValueAt(k, QStringLiteral("com.example.app%1.%2").arg(serial).arg(field.property));
            break;
        case WSKind::Int:
            object->setValueAt(k, qint32(serial * 31 + k));
            break;
        case WSKind::LongLong:
            object->setValueAt(k, qint64(1400000000000LL + serial));
            break;
        case WSKind::Float:
            object->setValueAt(k, float(k) / 4);
            break;
        case WSKind::Bool:
            object->setValueAt(k, (serial + k) % 2 == 0);
            break;
        case WSKind::Object:
            // A bundle's EMPTY would nest bundles without end.
            if (&field.objectClass() != &info)
                object->setValueAt(k, filled(field.objectClass(), serial));
            break;
        case WSKind::ObjectList: {
            WSObjectList items;
            for (int i = 0; i < itemsPerList; ++i)
                items.append(filled(field.objectClass(), serial));
            object->setValueAt(k, items);
            break;
        }
        case WSKind::TextList:
            object->setValueAt(k, QStringList{QStringLiteral("android.permission.INTERNET"),
                                              QStringLiteral("android.permission.READ_CONTACTS")});
            break;
        case WSKind::IntList:
            object->setValueAt(k, QList<qint32>{1015, 3003});
            break;
        case WSKind::LongLongList:
            object->setValueAt(k, QList<qint64>{1099511627776LL});
            break;
        }
        object->setBitmap(field.mask, object->bitmap(field.mask) | field.bitMask());
    }
    return object;
}

const QByteArray& packagesReply()
{
    static const QByteArray reply = [] {
        const QByteArray onePackage = WSXMLDocument::XMLDataWithRootElement(
            *filled(WSPackageInfo::staticClassInfo(), 0)->toXML(QStringLiteral("PackageInfo")));
        const qsizetype count = targetReplyBytes / onePackage.size() + 1;
        WSObjectList packages;
        for (qsizetype i = 0; i < count; ++i)
            packages.append(filled(WSPackageInfo::staticClassInfo(), int(i)));
        WSCollectionOfPackageInfo collection;
        collection.setValueAt(0, packages);
        collection.setBitmap_1(1);
        return WSXMLDocument::XMLDataWithRootElement(*collection.toXML(QStringLiteral("PackageInfos")));
    }();
    return reply;
}

std::shared_ptr<WSCollectionOfPackageInfo> readPackages(const QByteArray& reply)
{
    OBLError error;
    const std::unique_ptr<WSXMLElement> root = WSXMLDocument::rootElementWithData(reply, &error);
    return root ? WSCollectionOfPackageInfo::initFromXML(*root, &error) : nullptr;
}

void BM_ReadPackagesReply(benchmark::State& state)
{
    const QByteArray& reply = packagesReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(readPackages(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_ReadPackagesReply)->Unit(benchmark::kMillisecond);

void BM_StreamPackagesReply(benchmark::State& state)
{
    const QByteArray& reply = packagesReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(streamTokens(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_StreamPackagesReply)->Unit(benchmark::kMillisecond);

void BM_PackagesReadVersusStream(benchmark::State& state)
{
    readVersusStream(state, packagesReply(), [](const QByteArray& reply) { return bool(readPackages(reply)); });
}
BENCHMARK(BM_PackagesReadVersusStream)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
