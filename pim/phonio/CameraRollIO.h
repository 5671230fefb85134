#pragma once
// Migration of camera-roll files: one file copied to the phone, a phone
// folder listed.
#include "QXDeviceIO.h"

namespace phonio {

class CameraRollIO : public QXDeviceIO
{
public:
    static std::unique_ptr<CameraRollIO> initWithDevice(const std::shared_ptr<DCDevice>& device);

    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;
    // Of a QVariantMap with "FilePath", "StorageType", "Overwrite",
    // "RealName": the copy's answer is not reported; always none.
    std::any addRecord(const std::any& record) override;
    // The file names (QStringList) of the phone folder; none on failure.
    std::any getList(const QString& folder);
    std::any getList() override { return {}; }
    std::any getRecord(qint64) override { return {}; }
    std::any editRecord(const std::any&) override { return {}; }
    std::any removeRecord(qint64) override { return false; }

protected:
    const char* lastErrorLogPrefix() const override { return "Pimora log: CameraRoll APK error: "; }

private:
    CameraRollIO() = default;
};

} // namespace phonio
