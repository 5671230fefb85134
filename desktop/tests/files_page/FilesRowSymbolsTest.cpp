// The Files list shows each row's kind at a glance: a folder picture beside a
// folder's name, a file picture beside a file's, drawn in the row.
#include "FilesPageTestSupport.h"

#include "OBLControlsTestKit.h"

#include <QHeaderView>

using namespace filespage;

namespace {

class FilesRowSymbols : public FilesPageTest
{
protected:
    void SetUp() override
    {
        FilesPageTest::SetUp();
        session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("DCIM"));
        session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("music"));
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("a.jpg"), QByteArray(2048, 'a'));
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("c.txt"), QByteArray(10, 'c'));
    }
};

TEST_F(FilesRowSymbols, foldersAndFilesShowTheirOwnPictureBesideTheName)
{
    ASSERT_TRUE(show(1));
    const auto* model = outline()->filesModel();
    QImage pictures[2];
    const struct
    {
        const char* name;
        bool folder;
    } rows[] = {{"DCIM", true}, {"music", true}, {"a.jpg", false}, {"c.txt", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int at = rowOf(QLatin1String(row.name));
        ASSERT_GE(at, 0);
        const QIcon icon = model->index(at, FilesOutlineModel::NameColumn).data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull());
        const QImage picture = icon.pixmap(16, 16).toImage();
        EXPECT_TRUE(inkOver(picture, Qt::transparent).isSymbol());
        QImage& kind = pictures[row.folder ? 0 : 1];
        if (kind.isNull())
            kind = picture;
        EXPECT_EQ(picture, kind) << "one picture per kind";
        // Only the name carries it.
        EXPECT_FALSE(model->index(at, FilesOutlineModel::SizeColumn).data(Qt::DecorationRole).isValid());

        // Drawn at the row's start, where the name's column begins.
        const QRect cell = outline()->visualRect(model->index(at, FilesOutlineModel::NameColumn));
        ASSERT_TRUE(cell.isValid());
        const QImage drawn = outline()->viewport()->grab(QRect(cell.left(), cell.top(), cell.height(), cell.height()))
                                 .toImage();
        EXPECT_TRUE(inkOver(drawn, QColor()).isSymbol());
    }
    EXPECT_NE(pictures[0], pictures[1]) << "a folder and a file look apart";
}

} // namespace
