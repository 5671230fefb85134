#pragma once
// The file type of a URL, as its path's extension names it: the MIME type
// name the shared MIME database gives for that file name (the image editor
// stores it with the image it opens). A name no pattern knows answers the
// database's default, "application/octet-stream".
#include <QString>

class QUrl;

class DCUTTypeSupport
{
public:
    DCUTTypeSupport() = delete;

    static QString getUTType(const QUrl& url);
};
