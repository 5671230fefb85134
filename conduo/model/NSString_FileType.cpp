#include "NSString_FileType.h"

#include <QLatin1StringView>

#include <initializer_list>

namespace {

using Extensions = std::initializer_list<QLatin1StringView>;

const Extensions videoExtensions = {QLatin1StringView("3gp"), QLatin1StringView("3g2"), QLatin1StringView("mp4")};
const Extensions galleryExtensions = {QLatin1StringView("jpg"), QLatin1StringView("jpeg"), QLatin1StringView("bmp"),
                                      QLatin1StringView("gif"), QLatin1StringView("png"), QLatin1StringView("3gp"),
                                      QLatin1StringView("3g2"), QLatin1StringView("mp4")};
const Extensions musicExtensions = {QLatin1StringView("m4a"), QLatin1StringView("mp3"), QLatin1StringView("wav"),
                                    QLatin1StringView("wave"), QLatin1StringView("aac")};
const Extensions documentExtensions = {QLatin1StringView("txt"), QLatin1StringView("pdf"), QLatin1StringView("doc"),
                                       QLatin1StringView("docx"), QLatin1StringView("ppt"), QLatin1StringView("pptx"),
                                       QLatin1StringView("xls"), QLatin1StringView("xlsx")};

QStringView extensionOf(const QString& name)
{
    QStringView component(name);
    while (component.size() > 1 && component.endsWith(u'/'))
        component.chop(1);
    component = component.mid(component.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : component.mid(dot + 1);
}

bool hasExtension(const QString& name, const Extensions& extensions)
{
    const QStringView extension = extensionOf(name);
    if (extension.isEmpty())
        return false;
    for (const QLatin1StringView candidate : extensions) {
        if (extension.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool VideoItemP(const QString& name)
{
    return hasExtension(name, videoExtensions);
}

bool galleryItemP(const QString& name)
{
    return hasExtension(name, galleryExtensions);
}

bool musicItemP(const QString& name)
{
    return hasExtension(name, musicExtensions);
}

bool documentItemP(const QString& name)
{
    return hasExtension(name, documentExtensions);
}

bool itemIsOftype(const QString& name, int type)
{
    switch (type) {
    case kPCFileTypeMusic:
        return musicItemP(name);
    case kPCFileTypeGallery:
        return galleryItemP(name);
    case kPCFileTypeDocument:
        return documentItemP(name);
    default:
        return false;
    }
}

int typeOfItem(const QString& name)
{
    if (galleryItemP(name))
        return kPCFileTypeGallery;
    if (musicItemP(name))
        return kPCFileTypeMusic;
    if (documentItemP(name))
        return kPCFileTypeDocument;
    return kPCFileTypeOther;
}
