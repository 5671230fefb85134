// The script host: registered script forms, and installed applications
// found through XDG desktop entries or a stand-in's store.
#include "QXUtility.h"
#include "ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(pimScriptHost, runsRegisteredFormsOnly)
{
    ScriptHost& host = ScriptHost::instance();
    const QString script = QStringLiteral("tell application \"Test\" to count notes");
    host.registerScript(script, [](const QString&) { return ScriptDescriptor::integer(3); });
    const ScriptDescriptorPtr result = f_DoScrip(script);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->int32Value(), 3);
    EXPECT_FALSE(f_DoScrip(script + QLatin1Char(' ')));
    host.registerScript(script, [](const QString&) -> ScriptDescriptorPtr { throw std::runtime_error("x"); });
    EXPECT_FALSE(f_DoScrip(script)) << "a failing script answers nothing";
    host.unregisterScript(script);
    EXPECT_FALSE(f_DoScrip(script));
}

TEST(pimScriptHost, findsBrowsersByDesktopEntryAndStandInsByStore)
{
    QTemporaryDir data;
    const QString applications = QDir(data.path()).filePath(QStringLiteral("applications"));
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entry(QDir(applications).filePath(QStringLiteral("firefox-esr.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Firefox ESR\nExec=firefox-esr\n");
    entry.close();

    ScriptHost& host = ScriptHost::instance();
    EXPECT_EQ(host.findApplication(QStringLiteral("org.mozilla.firefox"), {applications}),
              QStringLiteral("firefox-esr.desktop"));
    EXPECT_TRUE(host.findApplication(QStringLiteral("com.google.Chrome"), {applications}).isEmpty());

    bool storeExists = false;
    host.registerApplication(QStringLiteral("com.microsoft.Outlook"), [&storeExists] { return storeExists; });
    EXPECT_TRUE(host.findApplication(QStringLiteral("com.microsoft.Outlook"), {applications}).isEmpty());
    storeExists = true;
    EXPECT_FALSE(host.findApplication(QStringLiteral("com.microsoft.Outlook"), {applications}).isEmpty());
    EXPECT_TRUE(findOutlook(QStringLiteral("com.microsoft.Outlook")));
    host.unregisterApplication(QStringLiteral("com.microsoft.Outlook"));
    EXPECT_FALSE(findOutlook(QStringLiteral("com.microsoft.Outlook")));
    EXPECT_FALSE(findOutlook(QString()));
}
