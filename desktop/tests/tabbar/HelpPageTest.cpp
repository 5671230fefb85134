// The program's help pages open in a window of the program, so that a
// machine without a browser shows them; a missing page is told.
#include "HubrixAppServices.h"
#include "OBLScriptedPresenter.h"
#include "QVHelpViewer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void writePage(const QString& path, const QByteArray& html)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html);
}

} // namespace

TEST(desktopHelpPage, theHelpOpensInTheProgramAndItsLinksStayThere)
{
    const auto presenter = OBLScriptedPresenter::install();
    QTemporaryDir help;
    const QString first = help.filePath(QStringLiteral("default.html"));
    writePage(first, "<html><body><h1>Orbilo Help</h1><a href=\"second.html\">Next</a></body></html>");
    writePage(help.filePath(QStringLiteral("second.html")), "<html><body><p>Connecting a phone</p></body></html>");

    HubrixAppServices::openLocalPage(first);
    ASSERT_TRUE(QVHelpViewer::window());
    EXPECT_TRUE(QVHelpViewer::window()->isVisible());
    EXPECT_TRUE(QVHelpViewer::browser()->toPlainText().contains(QStringLiteral("Orbilo Help")));
    // No browser was asked, and no box came.
    EXPECT_TRUE(presenter->requests().empty());

    emit QVHelpViewer::browser()->anchorClicked(QUrl(QStringLiteral("second.html")));
    EXPECT_TRUE(QVHelpViewer::browser()->toPlainText().contains(QStringLiteral("Connecting a phone")));
    EXPECT_TRUE(presenter->requests().empty());
    QVHelpViewer::close();
}

TEST(desktopHelpPage, aMissingPageIsToldWithItsPlace)
{
    const auto presenter = OBLScriptedPresenter::install();
    const QString missing = QStringLiteral("/nonexistent/Help/default.html");
    presenter->answer(QStringLiteral("Help_Page_Missing_Body"), 1);
    HubrixAppServices::openLocalPage(missing);
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().title, QStringLiteral("The help cannot be shown"));
    EXPECT_TRUE(requests.front().text.contains(missing)) << requests.front().text.toStdString();
    EXPECT_FALSE(QVHelpViewer::window() && QVHelpViewer::window()->isVisible());
}
