// The older main window after its construction, its tab layout by language
// and the connection-log clean-up.
#include "ClassicRootTestSupport.h"

#include "OBLTextMeasure.h"
#include "OBLUserDefaults.h"
#include "PCHoverButton.h"
#include "PCMainTitleButton.h"
#include "PCMediaToolbarViewController.h"
#include "PCStdTitleButton.h"
#include "PCToolbarView.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>

using namespace classicroot;

namespace {

TEST_F(ClassicRootTest, constructionLeavesMusicActiveAndThePhoneControlsAtRest)
{
    EXPECT_EQ(activeClass(), QStringLiteral("PCMusicViewController"));
    EXPECT_EQ(PCMainWindow::mainWindowReference(), window.get());
    EXPECT_FALSE(navigation()->canUndo());
    EXPECT_FALSE(window->backButn()->isEnabled());
    EXPECT_TRUE(window->homeButn()->isEnabled());
    EXPECT_TRUE(window->musicButn()->isEnabled());
    EXPECT_TRUE(window->galleryButn()->isEnabled());
    EXPECT_FALSE(window->filesButn()->isEnabled());
    EXPECT_FALSE(window->moreButn()->isEnabled());
    EXPECT_EQ(window->deviceButn()->attributedTitle().text, QStringLiteral("No device"));
    EXPECT_FALSE(window->deviceButn()->isEnabled());
    EXPECT_TRUE(window->deviceIconButn()->isHidden());
    EXPECT_FALSE(window->deviceImageButn()->isEnabled());
    EXPECT_FALSE(window->deviceImageButn()->image().isNull());
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("ReStartADBServering")).toBool(), false);
    EXPECT_TRUE(OBLUserDefaults::contains(QStringLiteral("AdbExecuting")));

    // In this tree the window hears of media and files, its toolbar of phones.
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    EXPECT_EQ(devices->mediaDelegate(), static_cast<PCMediaDelegate*>(window.get()));
    EXPECT_EQ(devices->filesDelegate(), static_cast<PCFilesDelegate*>(window.get()));
    ASSERT_TRUE(window->toolbarViewController());
    EXPECT_EQ(devices->deviceDelegate(), static_cast<PCDeviceDelegate*>(window->toolbarViewController().get()));
    EXPECT_EQ(window->toolbarViewController()->mainDelegate(), static_cast<PCMainWindowDelegate*>(window.get()));
    EXPECT_EQ(window->toolbarViewController()->view()->parentWidget(), window->toolbarView());
}

TEST_F(ClassicRootTest, screenshotShowsTheBackgroundAndTheTitleStrip)
{
    window->show();
    settle(*clock);
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QPoint titleStripOffset = window->titlebarView()->mapTo(window.get(), QPoint(0, 0));
    const QPoint media = window->mediaView()->mapTo(window.get(), window->mediaView()->rect().center());
    EXPECT_EQ(QColor(shot.pixel(media)), QColor(240, 239, 239));
    // Beside the tabs, below the Back button: the title bar's own picture.
    EXPECT_EQ(QColor(shot.pixel(titleStripOffset + QPoint(4, 4))), QColor(54, 58, 64));
    // Somewhere on the Music tab, its title text is drawn: in the
    // highlight colour, as the tab of the active page.
    const QRect music = window->musicButn()->geometry().translated(window->musicButn()->parentWidget()->mapTo(
        window.get(), QPoint(0, 0)));
    bool drawn = false;
    for (int x = music.left(); x <= music.right() && !drawn; ++x)
        for (int y = music.top(); y <= music.bottom() && !drawn; ++y)
            drawn = QColor(shot.pixel(x, y)).blue() > 150;
    EXPECT_TRUE(drawn);
}

TEST_F(ClassicRootTest, tabsAreLaidOutByLanguage)
{
    struct Case
    {
        const char* language;
        bool wide;
    };
    const Case cases[] = {{"en", false}, {"ja", false}, {"pt-BR", true}, {"pt", true}, {"ru", true}, {"pl", true},
                          {"de", false}};
    QFont font = QGuiApplication::font();
    font.setPixelSize(24);
    // A short title, one between the two caps and one above both.
    const QString titles[] = {QStringLiteral("Home"), QString(12, QLatin1Char('M')), QString(14, QLatin1Char('G')),
                              QStringLiteral("Files"), QString(20, QLatin1Char('W'))};
    PCMainTitleButton* tabs[] = {window->homeButn(), window->musicButn(), window->galleryButn(), window->filesButn(),
                                 window->moreButn()};
    for (int index = 0; index < 5; ++index)
        tabs[index]->setTitle(titles[index], font, 0);
    const auto measure = [&](const QString& text) { return int(OBLTextMeasure::width(text, font)); };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.language);
        const QString language = QString::fromLatin1(test.language);
        const int pad = test.wide ? 15 : window->homeButn()->x() - window->seperatorView(0)->x();
        const int cap = test.wide ? 230 : 100;
        window->layoutMoudle(language);
        int seperatorX = window->seperatorView(0)->x();
        for (int index = 0; index < 5; ++index) {
            const int full = measure(titles[index]);
            const int width = index == 2 && language == QLatin1String("ja") ? full : std::min(cap, full);
            EXPECT_EQ(window->seperatorView(index)->x(), seperatorX) << index;
            EXPECT_EQ(tabs[index]->x(), seperatorX + pad) << index;
            EXPECT_EQ(tabs[index]->width(), width + 6) << index;
            seperatorX += 2 * pad + width + 6;
        }
    }
    // The table's titles do reach past both caps.
    EXPECT_GT(measure(titles[4]), 230);
    EXPECT_GT(measure(titles[2]), 100);
}

TEST_F(ClassicRootTest, connectionLogsGoAfterSevenDaysAndOnlyFilesGo)
{
    const QString folder = PCMainWindow::acmLogFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime now(QDate(2026, 12, 19), QTime(10, 0));
    struct Case
    {
        QString name;
        bool folder;
        bool removed;
    };
    const Case cases[] = {
        {QStringLiteral("2026-12-12.string.log"), false, true},  // 7 days ago: its day started over 7 days back
        {QStringLiteral("2026-12-13.string.log"), false, false}, // 6 days ago
        {QStringLiteral("2026-01-01.string"), false, true},
        {QStringLiteral("2026-12-19.string.log"), false, false},
        {QStringLiteral("not-a-date.string.log"), false, false},
        {QStringLiteral("2020-01-01.txt"), false, false},
        {QStringLiteral("2020-01-01.string.d"), true, false}, // a folder is never removed
    };
    for (const Case& test : cases) {
        const QString path = folder + QLatin1Char('/') + test.name;
        if (test.folder) {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    PCMainWindow::cleanAcmLogs(folder, now);
    for (const Case& test : cases)
        EXPECT_EQ(!QFileInfo::exists(folder + QLatin1Char('/') + test.name), test.removed) << test.name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/2020-01-01.string.d/inside")));

    // A folder that is not there is no failure.
    PCMainWindow::cleanAcmLogs(folder + QStringLiteral("/missing"), now);
}

TEST(PCToolbarViewTest, tilesIncludeTheStripsOwnEdge)
{
    // Exactly two pictures wide: three columns, the last at the edge.
    const QList<QPoint> origins = PCToolbarView::tileOrigins(QSize(10, 20), QSize(20, 15));
    EXPECT_EQ(origins, (QList<QPoint>{QPoint(0, 0), QPoint(10, 0), QPoint(20, 0)}));
    EXPECT_TRUE(PCToolbarView::tileOrigins(QSize(0, 20), QSize(20, 15)).isEmpty());
    PCToolbarView strip;
    EXPECT_FALSE(strip.mouseDownCanMoveWindow());
}

} // namespace
