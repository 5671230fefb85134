#pragma once
// A music-only library database (nothing in the application opens one).
#include "QVOBLDataBase.h"

class QVOBLMusicDBMgr : public QVOBLDataBase
{
public:
    static std::shared_ptr<QVOBLMusicDBMgr> sharedQVOBLMusicDBMgr();
    static void staticRelease();

    // Its six tables, in order, in one transaction; no version row.
    void createDB(VLDatabaseQueue& queue) override;
    static const QStringList& schemaStatements();
};
