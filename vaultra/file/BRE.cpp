#include "BRE.h"

#include "PCLogControl.h"

BRE::BRE(const QString& jobId) : m_jobId(jobId) {}

BRE::~BRE() = default;

bool BRE::start()
{
    if (m_status != statusIdle) {
        PCLogControl::outputLog("the engine is running!");
        return false;
    }
    return true;
}

void BRE::cancel() {}
