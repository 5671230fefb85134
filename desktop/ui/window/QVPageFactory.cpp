#include "QVPageFactory.h"

#include "OBLViewController.h"
#include "QVFilesSettingsViewController.h"
#include "QVGallerySettingDisplayViewController.h"
#include "QVGallerySettingSyncViewController.h"
#include "QVGalleryPhoneViewController.h"
#include "QVGalleryViewController.h"
#include "QVHomeSettingViewController.h"
#include "QVHomeSummaryViewController.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicSettingDisplayViewController.h"
#include "QVMusicSettingSyncViewController.h"
#include "QVMusicViewController.h"
#include "QVNaviBackViewController.h"
#include "QVPVIconsViewController.h"
#include "QVSyncSettingBookmarkViewController.h"
#include "QVSyncSettingCalendarViewController.h"
#include "QVSyncSettingContactViewController.h"
#include "QVTransferViewController.h"
#include "QVVideoDetailViewController.h"

#include <QHash>

#include <functional>

namespace {

using Maker = std::function<std::shared_ptr<OBLViewController>()>;

template<class T>
std::pair<QString, Maker> page()
{
    return {QString::fromLatin1(T::staticMetaObject.className()), [] { return OBLViewController::make<T>(); }};
}

const QHash<QString, Maker>& pages()
{
    static const QHash<QString, Maker> table{
        page<QVHomeSummaryViewController>(),
        page<QVTransferViewController>(),
        page<QVHomeSettingViewController>(),
        page<QVSyncSettingContactViewController>(),
        page<QVSyncSettingCalendarViewController>(),
        page<QVSyncSettingBookmarkViewController>(),
        page<QVMusicViewController>(),
        page<QVMusicPhoneViewController>(),
        page<QVMusicDetailViewController>(),
        page<QVMusicSettingDisplayViewController>(),
        page<QVMusicSettingSyncViewController>(),
        page<QVGalleryViewController>(),
        page<QVGalleryPhoneViewController>(),
        page<QVPVIconsViewController>(),
        page<QVGallerySettingDisplayViewController>(),
        page<QVGallerySettingSyncViewController>(),
        page<QVVideoDetailViewController>(),
        page<QVFilesSettingsViewController>(),
        page<QVNaviBackViewController>(),
    };
    return table;
}

} // namespace

std::shared_ptr<OBLViewController> QVPageFactory::make(const QString& className)
{
    const auto found = pages().constFind(className);
    return found == pages().cend() ? nullptr : (*found)();
}
