#pragma once
// Step reports to the maker's firmware service: one JSON text per notable
// step, POSTed on the manager's one report worker (never waited for, never
// evaluated). The worker is joined when the manager goes.
#include "BaseManager.h"

#include <QString>

#include <memory>

class WSZeltoCheckIn;
using WSZeltoCheckInPtr = std::shared_ptr<WSZeltoCheckIn>;

class ReportManager : public BaseManager
{
public:
    ReportManager();
    ~ReportManager() override;

    // Queued; the check-in values are the registry's for the phone.
    void reportProcess(const QString& key, bool upgrade, const QString& status, int tag1);
    // Queued with these values; nothing without them.
    void reportProcessEx(const QString& key, bool upgrade, const QString& status, int tag1,
                         const WSZeltoCheckInPtr& checkinData);
    // The body as the worker builds it now.
    static QByteArray reportBody(const QString& key, const QString& status, int tag1, const WSZeltoCheckIn& data);
    // Blocks until the reports queued so far are sent (tests).
    void waitForReports();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
