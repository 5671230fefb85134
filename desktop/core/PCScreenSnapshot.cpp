#include "PCScreenSnapshot.h"

#include "PCLogControl.h"
#include "PCLogManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

PCScreenSnapshot::PCScreenSnapshot()
{
    fetchDisplayList();
}

void PCScreenSnapshot::fetchDisplayList()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        PCLogControl::outputLog("PCScreenShot get active displays failed:%d", -1);
        m_displays.reset();
        return;
    }
    m_displays = QGuiApplication::screens();
    PCLogControl::outputLog("PCScreenShot display list count:%d", int(m_displays->size()));
}

bool PCScreenSnapshot::writeToURL(const QUrl& url, const QImage* docImage, const QString& ofType, QString*) const
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + ofType, QMimeDatabase::MatchExtension);
    QByteArray format;
    for (const QByteArray& candidate : QImageWriter::supportedMimeTypes()) {
        if (type.inherits(QString::fromLatin1(candidate))) {
            format = QImageWriter::imageFormatsForMimeType(candidate).value(0);
            break;
        }
    }
    if (format.isEmpty()) {
        PCLogControl::outputLog("PCScreenShot utiRef create failed");
        return false;
    }
    QImageWriter writer(url.toLocalFile(), format);
    if (!writer.device() && writer.fileName().isEmpty()) {
        PCLogControl::outputLog("PCScreenShot dest image create failed");
        return false;
    }
    if (!docImage || docImage->isNull()) {
        PCLogControl::outputLog("PCScreenShot no image");
        return false;
    }
    return writer.write(*docImage);
}

void PCScreenSnapshot::createSnapShot()
{
    PCLogControl::outputLog("PCScreenShot createSnapShot enter");
    if (!m_displays)
        return;
    const QString folder = PCLogManager::userTrialDirectory();
    int counter = 1;
    for (QScreen* screen : *m_displays) {
        const QImage image = screen->grabWindow(0).toImage();
        if (image.isNull()) {
            PCLogControl::outputLog("PCScreenShot image create failed");
        } else {
            const QString path = QStringLiteral("%1/%2_%3.jpg")
                                     .arg(folder, QStringLiteral("screen_snapshot"))
                                     .arg(counter, 2, 10, QLatin1Char('0'));
            if (!writeToURL(QUrl::fromLocalFile(path), &image, QStringLiteral("jpg")))
                PCLogControl::outputLog("UserTrial save screen snapshot error:%s", qUtf8Printable(path));
        }
        ++counter;
    }
    PCLogControl::outputLog("PCScreenShot createSnapShot exit");
}
