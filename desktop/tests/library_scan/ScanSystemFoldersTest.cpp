// Files in the user's settings, cache and data folders are never imported,
// whether such a folder lies inside a library folder or holds one.
#include "LibraryScanTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace LibraryScanSupport;

class ScanSystemFoldersTest : public LibraryScanTest
{
protected:
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_configHome);
        LibraryScanTest::TearDown();
    }

    QByteArray m_configHome = qgetenv("XDG_CONFIG_HOME");
};

TEST_F(ScanSystemFoldersTest, filesInSystemFoldersAreLeftOut)
{
    const QString gallery = mediaRoot() + QStringLiteral("/Gallery");
    const QString other = mediaRoot() + QStringLiteral("/Other");
    const QString linkedOther = mediaRoot() + QStringLiteral("/LinkedOther");
    const QString settings = gallery + QStringLiteral("/Settings");
    for (const QString& path : {gallery + "/keep.jpg", other + "/keep.jpg", settings + "/inside.jpg",
                                settings + "/Library/held.jpg"})
        putPicture(path);
    // A library folder named through a link: its files are walked below the
    // link, not below the folder's real path.
    ASSERT_TRUE(QFile::link(other, linkedOther));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));

    run(std::make_shared<PCImportMediaTask>(
        folders({{gallery, 2}, {linkedOther, 2}, {settings + QStringLiteral("/Library"), 2}}, 1)));

    QSet<QString> paths;
    for (const PCMediaFilePtr& record : storedRecords())
        paths.insert(record->mediaPath().value_or(QString()));
    EXPECT_EQ(paths, (QSet<QString>{gallery + "/keep.jpg", linkedOther + "/keep.jpg"}));
}
