#include "QVLibraryRemovalQuestion.h"

#include "OBLLocalization.h"
#include "QVMessageBox.h"

namespace {

QString removalText(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

bool askRemoval(const char* titleKey, const QString& message, const QString& key)
{
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
        removalText(titleKey), QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, key);
    return answer == 1;
}

} // namespace

const QString QVLibraryRemovalQuestion::foldersKey = QStringLiteral("QVLibraryRemovalQuestion.folders");
const QString QVLibraryRemovalQuestion::missingClientKey = QStringLiteral("QVLibraryRemovalQuestion.missingClient");

bool QVLibraryRemovalQuestion::confirmFolderRemoval(const QStringList& folders)
{
    if (folders.isEmpty())
        return false;
    return askRemoval("Remove_Library_Folders_Title",
               removalText("Remove_Library_Folders_Info").arg(folders.join(QLatin1Char('\n'))), foldersKey);
}

bool QVLibraryRemovalQuestion::confirmMissingClients(const QStringList& clientNames)
{
    if (clientNames.isEmpty())
        return false;
    return askRemoval("Remove_Library_Folders_Title",
               removalText("Cloud_Client_Missing_Info").arg(clientNames.join(QStringLiteral(", "))), missingClientKey);
}
