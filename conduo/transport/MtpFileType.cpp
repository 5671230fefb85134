#include "MtpFileType.h"

#include <QHash>

namespace {

struct FileTypeRow
{
    const char* extensions;
    int number;
};

// libmtp's numbering.
constexpr FileTypeRow fileTypes[] = {
    {"wav", 1}, {"mp3", 2}, {"wma", 3}, {"ogg", 4}, {"mp4", 6}, {"wmv", 8}, {"avi", 9}, {"mpeg mpg", 10},
    {"asf", 11}, {"qt mov", 12}, {"jpg jpeg", 14}, {"jfif", 15}, {"tif tiff", 16}, {"bmp", 17}, {"gif", 18},
    {"pic pict", 19}, {"png", 20}, {"ics", 22}, {"vcf", 24}, {"wmf", 25}, {"exe com bat dll sys", 26},
    {"bin", 29}, {"aac", 30}, {"flac", 32}, {"mp2", 33}, {"m4a", 34}, {"doc", 35}, {"xml", 36}, {"xls", 37},
    {"ppt", 38}, {"mht", 39}, {"jp2", 40}, {"jpx", 41},
};
constexpr int undefinedFileType = 44;

const QHash<QString, int>& fileTypeTable()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> byExtension;
        for (const FileTypeRow& row : fileTypes) {
            for (const QString& extension : QString::fromLatin1(row.extensions).split(u' '))
                byExtension.insert(extension, row.number);
        }
        return byExtension;
    }();
    return table;
}

} // namespace

int find_filetype(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return undefinedFileType;
    return fileTypeTable().value(fileName.mid(dot + 1).toLower(), undefinedFileType);
}
