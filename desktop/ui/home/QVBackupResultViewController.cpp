#include "QVBackupResultViewController.h"

#include "BARManager.h"
#include "HubrixAppDelegate.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString backupResultText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

// The localisation key of each category code the engine reports.
const char* backupCategoryKey(qint32 code)
{
    switch (code) {
    case BARManager::CodeContacts: return "Contacts";
    case BARManager::CodeCalendar: return "Calendar";
    case BARManager::CodeMessages: return "Messages";
    case BARManager::CodeMusic: return "Music";
    case BARManager::CodePhotosAndVideos: return "Photos_Videos";
    case BARManager::CodeWallpaper: return "Wallpaper";
    case BARManager::CodeBookmarks: return "Bookmarks";
    case BARManager::CodeCalllog: return "Calllog";
    case BARManager::CodeDocuments: return "Documents";
    case BARManager::CodeNotes: return "Notes";
    case BARManager::CodeAppSetting: return "AppSetting";
    default: return nullptr;
    }
}

} // namespace

QVBackupResultViewController::QVBackupResultViewController(const QList<qint32>& info, bool isBackup,
                                                           const QString& deviceName)
    : m_info(info), m_isBackup(isBackup), m_deviceName(deviceName)
{
}

QString QVBackupResultViewController::presenterKey() const
{
    return m_isBackup ? QStringLiteral("QVBackupResultViewController_Backup")
                      : QStringLiteral("QVBackupResultViewController_Restore");
}

std::unique_ptr<QWidget> QVBackupResultViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    layout->addWidget(new QLabel(m_deviceName, view.get()));
    for (const qint32 code : m_info) {
        if (const char* key = backupCategoryKey(code))
            layout->addWidget(new QLabel(backupResultText(key), view.get()));
    }
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(backupResultText("Close"), view.get());
    QObject::connect(close, &QPushButton::clicked, this, [this] { endDialog(ResultClose); });
    buttons->addWidget(close);
    if (!m_isBackup) {
        auto* remove = new QPushButton(backupResultText("Delete_Backup"), view.get());
        QObject::connect(remove, &QPushButton::clicked, this, [this] { endDialog(ResultDeleteBackup); });
        buttons->addWidget(remove);
    }
    layout->addLayout(buttons);
    return view;
}

int QVBackupResultViewController::runModal(const std::shared_ptr<QVBackupResultViewController>& self,
                                           const QString& oldWindowUUID)
{
    setMessageResult(ResultCancel);
    if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate()) {
        delegate->runModalWindowWithViewCtrl(self, oldWindowUUID, false);
        return messageResult();
    }
    // No application delegate (a test of one part): the presenter shows the
    // view in a plain dialog.
    const int result = OBLPresenter::shared()->runModalWindow(
        presenterKey(),
        [this] {
            auto window = std::make_unique<QDialog>();
            auto* layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(view());
            return window;
        },
        ResultCancel);
    setMessageResult(result);
    return result;
}
