#include "SymptomTransfer.h"

#include "OBLLocalization.h"

namespace {

const char* const kSymptomKeys[SymptomTransfer::symptomCount] = {
    "UT_Music_Management", "UT_Gallery_Management", "UT_Import_data_to_library", "UT_Device_detect",
    "UT_Sync",             "UT_Device_indicator",   "UT_iPhone_migration",       "UT_PIM_edit",
    "UT_File_page",        "UT_Backup_and_restore", "UT_FOTA",                   "UT_Back_navigation",
    "UT_File_monitor",     "UT_Update_song_info",   "UT_Playback",               "UT_Gallery_edit",
    "UT_Localization",     "UT_UX",                 "UT_Live_update",            "UT_Other",
};

QString symptomText(int index, const QString& table)
{
    if (index < 0 || index >= SymptomTransfer::symptomCount)
        return {};
    return OBLLocalization::localizedString(QString::fromLatin1(kSymptomKeys[index]), table);
}

} // namespace

QString SymptomTransfer::typeTransfer(int index)
{
    if (index == -1)
        return QStringLiteral(" ");
    return symptomText(index, QStringLiteral("ReportIssue"));
}

QString SymptomTransfer::typeTransferEn(int index)
{
    if (index == -1)
        return QStringLiteral("Unknown");
    return symptomText(index, QStringLiteral("UserTrail"));
}
