// Reads the device catalogue of the bundle folder given as the argument, as a
// second process would, and prints the dictionary as JSON (nothing when none).
#include "PCDeviceXml.h"
#include "libMTPLogLevel.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    setConduoBundleFolder(QString::fromLocal8Bit(argv[1]));
    const QVariantMap catalog = PCDeviceXml().initDeviceXml();
    if (catalog.isEmpty())
        return 1;
    std::fputs(QJsonDocument(QJsonObject::fromVariantMap(catalog)).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
