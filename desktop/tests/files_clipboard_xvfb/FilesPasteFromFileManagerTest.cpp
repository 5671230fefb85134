// The Files page on a real X server, with another program (xclip standing in
// for a file manager) owning the clipboard: a computer file it copied is
// offered by the listing's menu the first time the menu opens.
#include "FilesPageTestSupport.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace filespage;

namespace {

class FilesPasteFromFileManager : public FilesPageTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")
            || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "runs on an X server with xclip (scripts/install-deps)";
        FilesPageTest::SetUp();
        for (const char* folder : {"Alarms", "DCIM", "Download"})
            session->addFolder(internal, InMemoryMtpSession::root, QString::fromLatin1(folder));
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("a.jpg"), "aaaa");
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        if (fileManager.state() != QProcess::NotRunning) {
            fileManager.kill();
            fileManager.waitForFinished(30000);
        }
        FilesPageTest::TearDown();
    }
    // Puts a file of the computer on the clipboard as a file manager does,
    // and waits for the X server's word that the clipboard changed hands.
    void copyInFileManager(const QString& path)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        fileManager.start(QStringLiteral("xclip"),
                          {"-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i"});
        ASSERT_TRUE(fileManager.waitForStarted(30000));
        fileManager.write(QUrl::fromLocalFile(path).toEncoded() + "\r\n");
        fileManager.closeWriteChannel();
        ASSERT_TRUE(pumpUntil([&] {
            for (const QList<QVariant>& signal : changed) {
                if (signal.value(0).value<QClipboard::Mode>() == QClipboard::Clipboard)
                    return true;
            }
            return false;
        }));
    }
    // Right-clicks a row as the pointer does on X11: the press, then the
    // menu's event, both to the viewport in its coordinates.
    QMenu* openMenuOn(int row)
    {
        QWidget* viewport = outline()->viewport();
        const QPoint at = outline()->visualRect(outline()->filesModel()->index(row, 0)).center();
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &event);
        for (QMenu* menu : page->view()->findChildren<QMenu*>()) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    }

    QTemporaryDir computer;
    QProcess fileManager;
};

TEST_F(FilesPasteFromFileManager, theFirstMenuOnAFolderOffersPasteOfTheCopiedFile)
{
    ASSERT_TRUE(show(1));
    const QString note = computer.filePath(QStringLiteral("Note.txt"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a note\n");
    file.close();
    copyInFileManager(note);
    if (HasFatalFailure())
        return;

    for (const QString& folder : {QStringLiteral("Alarms"), QStringLiteral("DCIM"), QStringLiteral("Download")}) {
        SCOPED_TRACE(folder.toStdString());
        const int row = rowOf(folder);
        ASSERT_GE(row, 0);
        QMenu* menu = openMenuOn(row);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(selectedNames(), QStringList{folder});
        EXPECT_TRUE(page->pasteItem()->isEnabled());
        menu->hide();
    }
}

} // namespace
