#include "HubrixAppServices.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"

#include <QFileInfo>
#include <QUrl>

#include <atomic>

namespace {

std::atomic<HubrixAppServices*> currentServices{nullptr};

std::function<void()>& musicStop()
{
    static std::function<void()> stop;
    return stop;
}

std::function<bool(const QString&)>& localPageViewer()
{
    static std::function<bool(const QString&)> viewer;
    return viewer;
}

} // namespace

HubrixAppServices* HubrixAppServices::shared()
{
    return currentServices.load();
}

void HubrixAppServices::registerShared(HubrixAppServices* services)
{
    currentServices.store(services);
}

void HubrixAppServices::unregisterShared(HubrixAppServices* services)
{
    currentServices.compare_exchange_strong(services, nullptr);
}

void HubrixAppServices::setStopMusicForQuit(std::function<void()> stop)
{
    musicStop() = std::move(stop);
}

void HubrixAppServices::stopMusicForQuit()
{
    if (musicStop())
        musicStop()();
}

void HubrixAppServices::setLocalPageViewer(std::function<bool(const QString& page)> viewer)
{
    localPageViewer() = std::move(viewer);
}

void HubrixAppServices::openLocalPage(const QString& page)
{
    if (!QFileInfo(page).isFile()) {
        // Nothing to show: the user is told which page is missing.
        OBLPresenter::MessageBox box;
        box.title = OBLLocalization::localizedString(QStringLiteral("Help_Not_Shown_Title"), {},
                                                     QStringLiteral("The help cannot be shown"));
        box.text = OBLLocalization::localizedString(QStringLiteral("Help_Page_Missing_Body"), {},
                                                    QStringLiteral("The help page %@ is not on this computer. "
                                                                   "Installing Orbilo again puts it back."))
                       .replace(QLatin1String("%@"), page);
        box.key = QStringLiteral("Help_Page_Missing_Body");
        OBLPresenter::shared()->showMessageBox(box);
        return;
    }
    if (localPageViewer() && localPageViewer()(page))
        return;
    if (OBLPresenter::shared()->openUrl(QUrl::fromLocalFile(page)))
        return;
    // Nothing here shows web pages: the user is told where the page is.
    OBLPresenter::MessageBox box;
    box.title = OBLLocalization::localizedString(QStringLiteral("Help_Not_Shown_Title"), {},
                                                 QStringLiteral("The help cannot be shown"));
    box.text = OBLLocalization::localizedString(
                      QStringLiteral("Help_Not_Shown_Body"), {},
                      QStringLiteral("No web browser is set up on this computer to show it. The help page is %@"))
                      .replace(QLatin1String("%@"), page);
    box.key = QStringLiteral("Help_Not_Shown_Body");
    OBLPresenter::shared()->showMessageBox(box);
}
