// The folder watch names what changed in its folder since it was last
// asked, and answers "everything" whenever it cannot tell: no watch set up,
// the folder's own attributes changed, the folder gone.
#include "ABFolderWatch.h"

#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

class ABFolderWatchTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        folder = QDir(homePath()).filePath(QStringLiteral("watched"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    QString pathOf(const char* name) const { return QDir(folder).filePath(QLatin1String(name)); }

    QString folder;
};

TEST_F(ABFolderWatchTest, namesWhatChangedAndSaysEverythingWhenItCannotTell)
{
    const auto write = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("x");
    };
    ABFolderWatch watch(folder);
    ASSERT_TRUE(watch.isWatching());
    const struct
    {
        const char* what;
        std::function<void()> change;
        QSet<QString> names;
        bool everything = false;
    } steps[] = {
        {"nothing", [] {}, {}},
        {"a file written", [&] { write(pathOf("a.vcf")); }, {"a.vcf"}},
        {"asked again", [] {}, {}},
        {"a file renamed",
         [&] { ASSERT_TRUE(QFile::rename(pathOf("a.vcf"), pathOf("b.vcf"))); },
         {"a.vcf", "b.vcf"}},
        {"a file retimed",
         [&] {
             QFile file(pathOf("b.vcf"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-9),
                                          QFileDevice::FileModificationTime));
         },
         {"b.vcf"}},
        {"a file removed", [&] { ASSERT_TRUE(QFile::remove(pathOf("b.vcf"))); }, {"b.vcf"}},
        {"the folder's own permissions",
         [&] {
             ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
         },
         {},
         true},
        {"the folder removed", [&] { ASSERT_TRUE(QDir(folder).removeRecursively()); }, {}, true},
        {"asked after it is gone", [] {}, {}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const ABFolderWatch::Changes changes = watch.takeChanges();
        EXPECT_EQ(changes.everything, step.everything);
        if (!step.everything) {
            EXPECT_EQ(changes.names, step.names);
        }
    }
    EXPECT_FALSE(watch.isWatching());

    ABFolderWatch missing(folder);
    EXPECT_FALSE(missing.isWatching());
    EXPECT_TRUE(missing.takeChanges().everything);
}

} // namespace
