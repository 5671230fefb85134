// The update reminder's layout by style and message, and accepting it: the
// USB monitor ends and the updater starts with an Update.conf that plistutil
// reads.
#include "AppUpdateTestSupport.h"

#include "HubrixAppDelegate.h"
#include "OBLBundle.h"
#include "OBLScriptedPresenter.h"
#include "OBLViewFrame.h"
#include "PCUpdater.h"
#include "QVUpdateMessageViewController.h"

#include <QLabel>
#include <QPushButton>

#include <plist/plist.h>

using namespace appupdate;

namespace {

class appUpdateLaunch : public AppUpdateTest
{
};

QString stringOf(plist_t root, const char* key)
{
    plist_t node = plist_dict_get_item(root, key);
    char* value = nullptr;
    if (node)
        plist_get_string_val(node, &value);
    const QString text = QString::fromUtf8(value);
    free(value);
    return text;
}

} // namespace

TEST(appUpdateReminder, layoutRowsByStyleAndMessage)
{
    const QString shortMessage = QStringLiteral("Orbilo 2.0.1 is available.");
    const QString longMessage = QString(shortMessage + QLatin1Char(' ')).repeated(12);
    struct Row
    {
        const char* name;
        int style;
        QString message;
        bool ok;
        bool cancel;
    };
    const Row rows[] = {
        {"OK and Cancel", 3, shortMessage, true, true},
        {"OK only", 1, shortMessage, true, false},
        {"Cancel only", 2, shortMessage, false, true},
        {"long message", 3, longMessage, true, true},
    };
    int shortHeight = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QVUpdateMessageViewController reminder(QStringLiteral("Software Update"), row.style, row.message);
        QWidget* view = reminder.view();
        ASSERT_TRUE(view);
        EXPECT_EQ(!reminder.okButn()->isHidden(), row.ok);
        EXPECT_EQ(!reminder.cancelButn()->isHidden(), row.cancel);
        EXPECT_EQ(reminder.titleField()->text(), "Software Update");
        EXPECT_EQ(reminder.infoField()->text(), row.message);
        const QRectF ok = OBLViewFrame::frame(reminder.okButn());
        const QRectF cancel = OBLViewFrame::frame(reminder.cancelButn());
        const QRectF info = OBLViewFrame::frame(reminder.infoField());
        const QRectF title = OBLViewFrame::frame(reminder.titleField());
        EXPECT_EQ(ok.y(), 19);
        EXPECT_EQ(cancel.y(), 19);
        EXPECT_EQ(cancel.right(), 400) << "Cancel keeps its right edge";
        EXPECT_EQ(ok.right(), cancel.x() - 12);
        EXPECT_EQ(info.y(), 19 + cancel.height() + 41);
        EXPECT_EQ(title.y(), info.y() + info.height() + 4);
        EXPECT_LE(title.y() + title.height(), view->height());
        EXPECT_GE(title.y() + title.height(), view->height() - 5);
        if (row.message == shortMessage)
            shortHeight = view->height();
        else
            EXPECT_GT(view->height(), shortHeight + 20) << "a long message makes the reminder taller";
    }
}

TEST_F(appUpdateLaunch, acceptingEndsTheMonitorAndStartsTheUpdaterWithItsConfiguration)
{
    OBLUserDefaults::setObject(QStringLiteral("OBLUpdateAddress"), QStringLiteral("https://updates.example/info"));
    ASSERT_GT(OBLProcesses::launchDetached(monitor, {}), 0);
    ASSERT_TRUE(pumpUntil([] { return PCDeviceMgr::isOBLMonitorLaunched(); }));
    const QDir support(PCUpdater::applicationSupportPath());
    const QString configuration = support.filePath(QStringLiteral("Update.conf"));
    // The stand-in updater hands its configuration to plistutil, which
    // writes it again in the binary form.
    writeFile(support.filePath(PCUpdater::updaterName()),
              "#!/bin/sh\nplistutil -i \"$1\" -f bin -o \"$1.tmp\" && mv \"$1.tmp\" \"$1.bin\"\n");
    QFile(support.filePath(PCUpdater::updaterName()))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto presenter = OBLScriptedPresenter::install();
    HubrixAppDelegate delegate;
    delegate.setOpenWindows();
    presenter->answer(QStringLiteral("Software Update"), 0);
    delegate.newVersionAvaliable(nullptr, QStringLiteral("2.0.1"));
    EXPECT_TRUE(PCDeviceMgr::isOBLMonitorLaunched()) << "remind later";
    EXPECT_FALSE(QFileInfo::exists(configuration));

    presenter->answer(QStringLiteral("Software Update"), 1);
    delegate.newVersionAvaliable(nullptr, QStringLiteral("2.0.1"));
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(configuration + ".bin"); }));
    const QByteArray binary = readFile(configuration + ".bin");
    ASSERT_TRUE(binary.startsWith("bplist00"));
    plist_t root = nullptr;
    plist_from_memory(binary.constData(), uint32_t(binary.size()), &root);
    ASSERT_TRUE(root);
    EXPECT_EQ(stringOf(root, "APP_SERVER"), "https://updates.example/info");
    EXPECT_EQ(stringOf(root, "APP_PATH"), OBLBundle::mainBundle().bundlePath());
    plist_free(root);
}

TEST_F(appUpdateLaunch, eachLaunchReplacesTheUpdaterCopyWithTheConfiguredOne)
{
    const QString source = homePath() + QStringLiteral("/shipped/Software Update");
    OBLUserDefaults::setObject(PCUpdater::updaterPathKey, source);
    const QString copy = QDir(PCUpdater::applicationSupportPath()).filePath(PCUpdater::updaterName());
    PCUpdater::copyUpdater();
    EXPECT_FALSE(QFileInfo::exists(copy)) << "nothing to copy";
    for (const QByteArray& version : {QByteArray("#!/bin/sh\n# 1\n"), QByteArray("#!/bin/sh\n# 2\n")}) {
        writeFile(source, version);
        QFile(source).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        PCUpdater::copyUpdater();
        EXPECT_EQ(readFile(copy), version);
        EXPECT_TRUE(QFileInfo(copy).isExecutable());
    }
}
