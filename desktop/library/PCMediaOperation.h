#pragma once
// The library-side operations shared by the whole application: imports,
// rescans, document refreshes, album and playlist edits. One object per
// process; tests put a recording double in its place.
#include <QString>

#include <memory>

class PCMediaOperation
{
public:
    PCMediaOperation() = default;
    virtual ~PCMediaOperation();
    PCMediaOperation(const PCMediaOperation&) = delete;
    PCMediaOperation& operator=(const PCMediaOperation&) = delete;

    static std::shared_ptr<PCMediaOperation> sharedPCMediaOperation();

    // Rescans the whole library: a refresh task on the application task
    // queue, behind whatever is queued. YES.
    virtual bool refreshLibrary();

    // "<Music folder>/iTunes/iTunes Music Library.xml" when that file
    // exists, else the empty text.
    static QString getiTunesMusicLibraryPath();
};
