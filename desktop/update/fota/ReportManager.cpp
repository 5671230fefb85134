#include "ReportManager.h"

#include "WSZeltoCheckIn.h"

// Stand-in until the reports land: nothing is sent.
struct ReportManager::Private
{
};

ReportManager::ReportManager() : d(std::make_unique<Private>()) {}
ReportManager::~ReportManager() = default;
void ReportManager::reportProcess(const QString&, bool, const QString&, int) {}
void ReportManager::reportProcessEx(const QString&, bool, const QString&, int, const WSZeltoCheckInPtr&) {}
QByteArray ReportManager::reportBody(const QString&, const QString&, int, const WSZeltoCheckIn&) { return {}; }
void ReportManager::waitForReports() {}
