// The bare data source of every library photo.
#include "routing/RoutingTestSupport.h"

#include "DCCollectionViewModel.h"
#include "PCMediaFile.h"
#include "TestCVDataSource.h"

namespace {

class Reports : public QVCollectionViewDataSourceObserver
{
public:
    void queryStarted(QVCollectionViewDataSource*) override { told.append(QStringLiteral("started")); }
    void queryEnded(QVCollectionViewDataSource* source) override
    {
        told.append(QStringLiteral("ended"));
        statusAtEnd = source->queryStatus();
    }
    QStringList told;
    int statusAtEnd = -1;
};

} // namespace

using TestCVDataSourceTest = RoutingTest;

TEST_F(TestCVDataSourceTest, listsEveryLibraryPhotoInOneRead)
{
    using namespace routingtest;
    addRecords({photo(QStringLiteral("PHOTO-1")), song(QStringLiteral("SONG-1"), QStringLiteral("A"),
                                                       QStringLiteral("B"), QStringLiteral("C")),
                photo(QStringLiteral("PHOTO-2")),
                video(QStringLiteral("VIDEO-1"), QStringLiteral("/videos/VIDEO-1.mp4"))});
    TestCVDataSource source;
    Reports reports;
    source.setObserver(&reports);
    source.query();
    source.cancelQuery(); // cancelling changes nothing

    EXPECT_EQ(reports.told, (QStringList{QStringLiteral("started"), QStringLiteral("ended")}));
    EXPECT_EQ(reports.statusAtEnd, 2);
    QStringList ids;
    for (const QVariant& item : source.queryItems())
        ids.append(item.value<PCMediaFilePtr>()->mediaID().value_or(QString()));
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("PHOTO-1"), QStringLiteral("PHOTO-2")}));
    EXPECT_TRUE(source.queryGroups().empty());
    source.setObserver(nullptr);
}
