#include "HubrixAppServices.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"

#include <QUrl>

#include <atomic>

namespace {

std::atomic<HubrixAppServices*> currentServices{nullptr};

std::function<void()>& musicStop()
{
    static std::function<void()> stop;
    return stop;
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

void HubrixAppServices::openLocalPage(const QString& page)
{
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
