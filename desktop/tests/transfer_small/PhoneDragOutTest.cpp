// Phone photos dragged out to the file manager or copied to the clipboard:
// the data names real staged copies with the phone files' bytes, copied by
// a queued drag from the folder phone; a receiver may read them after the
// drag has ended, so their folder goes only with the next drag (the
// clipboard's with the next copy), or at exit.
#include "SmallTasksTestSupport.h"

#include "DragOp.h"
#include "PCPhoneDragOut.h"
#include "PCSyncItemCount.h"

#include <QMimeData>
#include <QUrl>

namespace {

using namespace smalltest;

class transferSmallPhoneDragOut : public SmallTasksTest
{
protected:
    QByteArray phoneBytes(const QString& phonePath) const
    {
        QFile file(device->hostPathOf(phonePath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The result box of a copy of that many files answers OK.
    void answerResult(int copied) const
    {
        PCSyncItemCount counters;
        counters.setItemSuc(copied);
        const QString text = DragOp::resultMessage(DragOp::KindMediaFromDeviceToFolder, counters);
        presenter->answer(text, 1);
    }
};

TEST_F(transferSmallPhoneDragOut, dragCarriesStagedCopiesThatOutliveItUntilTheNextDrag)
{
    const QString first = kMount + QStringLiteral("/mobile/gallery/p1.jpg");
    const QString second = putOnPhone(photo2, QStringLiteral("gallery"));
    answerResult(2);
    const auto dragOut = PCPhoneDragOut::sharedPCPhoneDragOut();

    const PCPhoneDragOut::DragData data = dragOut->dragDataOfPhoneMedia({first, second}, phone);
    ASSERT_TRUE(data.mimeData);
    const QList<QUrl> urls = data.mimeData->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_TRUE(data.mimeData->hasFormat(QStringLiteral("text/uri-list")));
    QStringList phonePaths{first, second};
    for (int index = 0; index < 2; ++index) {
        ASSERT_TRUE(urls[index].isLocalFile());
        const QString staged = urls[index].toLocalFile();
        EXPECT_TRUE(staged.startsWith(data.stagingFolder + u'/'));
        EXPECT_TRUE(data.stagingFolder.startsWith(PCPhoneDragOut::stagingRoot() + u'/'));
        EXPECT_EQ(QFileInfo(staged).fileName(), QFileInfo(phonePaths[index]).fileName());
        EXPECT_FALSE(fileBytes(staged).isEmpty());
        EXPECT_EQ(fileBytes(staged), phoneBytes(phonePaths[index]));
    }
    // The copy leaves the phone files where they are.
    EXPECT_FALSE(phoneBytes(first).isEmpty());

    // The drop's receiver reads the files after the drag has ended.
    dragOut->dragEnded(data.stagingFolder);
    for (int index = 0; index < 2; ++index)
        EXPECT_EQ(fileBytes(urls[index].toLocalFile()), phoneBytes(phonePaths[index]));

    // The next drag clears the ended one's folder.
    answerResult(1);
    const PCPhoneDragOut::DragData next = dragOut->dragDataOfPhoneMedia({first}, phone);
    ASSERT_TRUE(next.mimeData);
    EXPECT_FALSE(QFileInfo::exists(data.stagingFolder));
    EXPECT_TRUE(QFileInfo::exists(next.stagingFolder));
    EXPECT_TRUE(QFileInfo::exists(PCPhoneDragOut::stagingRoot()));
}

// A copy to the clipboard is what a file manager pastes: the staged files
// as text/uri-list and in GNOME's own copy format, kept until the next copy
// has been staged, whatever drags come between.
TEST_F(transferSmallPhoneDragOut, theClipboardNamesStagedCopiesAsFileManagersPasteThemUntilTheNextCopy)
{
    const QString first = kMount + QStringLiteral("/mobile/gallery/p1.jpg");
    const QString second = putOnPhone(photo2, QStringLiteral("gallery"));
    answerResult(2);
    const auto dragOut = PCPhoneDragOut::sharedPCPhoneDragOut();
    const PCPhoneDragOut::DragData copied = dragOut->clipboardDataOfPhoneMedia({first, second}, phone);
    ASSERT_TRUE(copied.mimeData);
    const QList<QUrl> urls = copied.mimeData->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(copied.mimeData->data(PCPhoneDragOut::gnomeCopiedFilesType),
              "copy\n" + urls[0].toEncoded() + '\n' + urls[1].toEncoded());
    EXPECT_EQ(fileBytes(urls[1].toLocalFile()), phoneBytes(second));

    answerResult(1);
    const PCPhoneDragOut::DragData dragged = dragOut->dragDataOfPhoneMedia({first}, phone);
    dragOut->dragEnded(dragged.stagingFolder);
    answerResult(1);
    dragOut->dragDataOfPhoneMedia({first}, phone);
    EXPECT_EQ(fileBytes(urls[0].toLocalFile()), phoneBytes(first));

    answerResult(1);
    const PCPhoneDragOut::DragData again = dragOut->clipboardDataOfPhoneMedia({second}, phone);
    ASSERT_TRUE(again.mimeData);
    EXPECT_FALSE(QFileInfo::exists(copied.stagingFolder));
    EXPECT_EQ(fileBytes(again.mimeData->urls().value(0).toLocalFile()), phoneBytes(second));
}

TEST_F(transferSmallPhoneDragOut, filesOfOneNameEachKeepTheirBytesAndExitClearsWhatIsLeft)
{
    const QString first = kMount + QStringLiteral("/mobile/gallery/p1.jpg");
    QDir().mkpath(phoneFolder + QStringLiteral("/DCIM"));
    QFile::copy(photo2->mediaPath().value(), phoneFolder + QStringLiteral("/DCIM/P1.jpg"));
    const QString namesake = kMount + QStringLiteral("/DCIM/P1.jpg");
    answerResult(1);
    auto dragOut = std::make_shared<PCPhoneDragOut>();

    const PCPhoneDragOut::DragData data = dragOut->dragDataOfPhoneMedia({first, namesake}, phone);
    ASSERT_TRUE(data.mimeData);
    const QList<QUrl> urls = data.mimeData->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_NE(urls[0], urls[1]);
    EXPECT_EQ(fileBytes(urls[0].toLocalFile()), phoneBytes(first));
    EXPECT_EQ(fileBytes(urls[1].toLocalFile()), phoneBytes(namesake));

    // Never ended: the folder goes with the object, as at exit.
    dragOut.reset();
    EXPECT_FALSE(QFileInfo::exists(data.stagingFolder));
}

} // namespace
