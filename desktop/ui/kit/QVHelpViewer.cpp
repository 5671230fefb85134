#include "QVHelpViewer.h"

#include "HubrixAppServices.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QPointer<QWidget> qvHelpViewerWindow;
QPointer<QTextBrowser> qvHelpViewerBrowser;

void makeHelpViewerWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("QVHelpViewer"));
    window->setWindowTitle(OBLLocalization::localizedString(QStringLiteral("Mac_Menu_Help_Manual"), {},
                                                            QStringLiteral("%@ Help"))
                               .replace(QLatin1String("%@"), QStringLiteral("Orbilo")));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("qvHelpViewerBrowser"));
    browser->setOpenLinks(false);
    // A page of the help opens in place; anything else is for the browser.
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl& link) {
        const QUrl target = browser->source().resolved(link);
        if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile())
            browser->setSource(target);
        else
            OBLPresenter::shared()->openUrl(target);
    });
    layout->addWidget(browser);
    window->resize(720, 560);
    qvHelpViewerWindow = window;
    qvHelpViewerBrowser = browser;
}

[[maybe_unused]] const bool helpViewerRegistered =
    (HubrixAppServices::setLocalPageViewer([](const QString& page) { return QVHelpViewer::showPage(page); }), true);

} // namespace

namespace QVHelpViewer {

bool showPage(const QString& page)
{
    const QFileInfo file(page);
    if (!file.isFile() || !file.isReadable())
        return false;
    if (!qvHelpViewerWindow)
        makeHelpViewerWindow();
    qvHelpViewerBrowser->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    qvHelpViewerWindow->show();
    qvHelpViewerWindow->raise();
    qvHelpViewerWindow->activateWindow();
    return true;
}

QWidget* window()
{
    return qvHelpViewerWindow;
}

QTextBrowser* browser()
{
    return qvHelpViewerBrowser;
}

void close()
{
    if (qvHelpViewerWindow)
        qvHelpViewerWindow->close();
}

} // namespace QVHelpViewer
