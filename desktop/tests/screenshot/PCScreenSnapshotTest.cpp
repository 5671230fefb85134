// Screenshots of a problem report: one JPEG per screen at the screen's size,
// numbered from 01. Run on an X server with two screens.
#include "OBLTemporaryHome.h"
#include "PCScreenSnapshot.h"
#include "PCUserTrialManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <gtest/gtest.h>

TEST(desktopPCScreenSnapshot, oneJpegPerScreenAtItsSize)
{
    OBLTemporaryHome home;
    PCUserTrialManager::createUserTrialDir();
    PCScreenSnapshot snapshot;
    snapshot.createSnapShot();

    const QList<QScreen*> screens = QGuiApplication::screens();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        EXPECT_EQ(screens.size(), 2);
    }
    const QDir folder(PCUserTrialManager::userTrialDirectory());
    QStringList expected;
    for (qsizetype i = 0; i < screens.size(); ++i)
        expected.append(QStringLiteral("screen_snapshot_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), expected);
    for (qsizetype i = 0; i < screens.size(); ++i) {
        QImageReader reader(folder.filePath(expected.value(i)));
        EXPECT_EQ(reader.format(), "jpeg") << i;
        EXPECT_EQ(reader.size(), screens[i]->geometry().size() * screens[i]->devicePixelRatio()) << i;
    }

    // A second report starts from an empty folder.
    PCUserTrialManager::createUserTrialDir();
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
}
