#pragma once
// The process-wide keeper of CD imports: one import task per disc, made with
// the ripper settings of the moment. When an import ends, its songs, moved
// into the output folder, are added to the library. It tells its own
// delegate (the CD page) what its import tasks tell it.
//
// Lives beside the CD tasks but in the application: it reads the settings
// and hands the songs to the library.
#include "OBLSingleton.h"
#include "PCCDImportTask.h"

#include <QList>

#include <memory>

class PCCDDevice;
class PCCDTrack;

class PCCDRipMgr : public PCCDImportTaskDelegate
{
public:
    static std::shared_ptr<PCCDRipMgr> sharedPCCDRipMgr() { return OBLSingleton<PCCDRipMgr>::instance(); }

    PCCDRipMgr();
    ~PCCDRipMgr() override;
    PCCDRipMgr(const PCCDRipMgr&) = delete;
    PCCDRipMgr& operator=(const PCCDRipMgr&) = delete;

    // YES when an import of that disc runs already (nothing new starts);
    // otherwise whether the new import could open the drive. An import that
    // could not is not kept, and the disc is shown idle under its name again.
    bool importCD(const std::shared_ptr<PCCDDevice>& disc, const QList<std::shared_ptr<PCCDTrack>>& tracks);

    void setImportTaskDelegate(PCCDImportTaskDelegate* delegate) { m_taskDelegate = delegate; }
    PCCDImportTaskDelegate* importTaskDelegate() const { return m_taskDelegate; }
    QList<std::shared_ptr<PCCDImportTask>> importTasksArray() const { return m_importTasksArray; }

    // kbit/s of a quality setting: 0 → 320, 1 → 192, 2 → 128; the default's
    // for any other.
    static int64_t bitrateForQuality(int quality);
    // 1 MP3; AAC for any other setting.
    static int64_t encoderTypeForFormat(int format);

    void taskStarted(PCCDImportTask& task) override;
    void taskFinished(PCCDImportTask& task) override;
    void taskImpotring(PCCDImportTask& task, int index, int total, double importPrecent) override;

private:
    void addToLibrary(const PCCDImportTask& task);

    QList<std::shared_ptr<PCCDImportTask>> m_importTasksArray;
    PCCDImportTaskDelegate* m_taskDelegate = nullptr;
};
