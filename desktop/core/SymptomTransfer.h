#pragma once
// The symptom list of the problem report: index 0 to 19, -1 for none chosen.
#include <QString>

class SymptomTransfer
{
public:
    SymptomTransfer() = delete;

    static constexpr int symptomCount = 20;

    // The pop-up's text ("ReportIssue" table); -1 gives one space, any other
    // index a null text.
    static QString typeTransfer(int index);
    // The report file's text ("UserTrail" table); -1 gives "Unknown", any
    // other index a null text.
    static QString typeTransferEn(int index);
};
