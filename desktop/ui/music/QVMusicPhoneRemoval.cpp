#include "QVMusicPhoneRemoval.h"

#include "QVMessageBox.h"
#include "QVMusicTexts.h"

namespace QVMusicPhoneRemoval {

bool confirm(qsizetype songs)
{
    const bool one = songs < 2;
    const QString message = QVMusicTexts::text(one ? "DELETE_FILE_FROM_PHONE" : "DELETE_FILES_FROM_PHONE");
    return QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
               QVMusicTexts::text(one ? "DIALOGTITLE_DELETEITEM" : "DIALOGTITLE_DELETEITEMS"),
               QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, message, true, true)
           == 1;
}

} // namespace QVMusicPhoneRemoval
