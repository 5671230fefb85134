#include "MTPFile.h"


MTPFile::MTPFile(const MtpObject& record)
    : libMTPFile(record), itemID(record.itemId), type(record.fileType), name(record.name), fileSize(record.size),
      lastModifiedDate(QDateTime::fromSecsSinceEpoch(record.modificationDate, Qt::UTC))
{ }

MTPFolder::MTPFolder(const MtpObject& folder) : MTPFile(folder)
{
    type = 0;
    fileSize = 0;
}
