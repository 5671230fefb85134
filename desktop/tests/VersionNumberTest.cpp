#include "HubrixConstants.h"
#include "OBLTemporaryHome.h"
#include "VersionNumber.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class desktopVersionNumber : public OBLHomeTest
{
protected:
    void TearDown() override
    {
        VersionNumber::setOSMinorVersion(0);
        OBLHomeTest::TearDown();
    }
};

void writeITunesLibrary(const QString& version)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + QStringLiteral("/iTunes");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/iTunes Music Library.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                              "<plist version=\"1.0\"><dict>"
                              "<key>Major Version</key><integer>1</integer>"
                              "<key>Application Version</key><string>%1</string>"
                              "<key>Tracks</key><dict/></dict></plist>\n")
                   .arg(version)
                   .toUtf8());
}

} // namespace

TEST_F(desktopVersionNumber, systemVersionDecidesNames)
{
    struct Case
    {
        int minor;
        bool fullScreen;
        const char* iCal;
        const char* addressBook;
    };
    const Case cases[] = {
        {6, false, "iCal", "Address book"},
        {7, true, "iCal", "Address book"},
        {8, true, "Calendar", "Contacts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minor);
        VersionNumber::setOSMinorVersion(c.minor);
        const VersionNumber facts;
        EXPECT_EQ(facts.version(), c.minor);
        EXPECT_EQ(facts.supportFullScreen(), c.fullScreen);
        EXPECT_EQ(facts.displayiCal(), QLatin1String(c.iCal));
        EXPECT_EQ(facts.displayAddressbook(), QLatin1String(c.addressBook));
    }
    // Not read yet (0): the version the desktop follows, 10.8.
    VersionNumber::setOSMinorVersion(0);
    EXPECT_EQ(VersionNumber::getOSMinorVersion(), 8);
}

// The firmware windows' help links are about the phone's software, not the
// desktop program, whatever product name their format is given.
TEST_F(desktopVersionNumber, helpLinksSpeakOfThePhonesSoftware)
{
    const VersionNumber facts;
    const QVariantMap names = facts.getApplicationName();
    EXPECT_EQ(names.value(QStringLiteral("iCalName")).toString(), QStringLiteral("Calendar"));
    EXPECT_EQ(names.value(QStringLiteral("addressbookName")).toString(), QStringLiteral("Contacts"));
    for (const bool upgrade : {true, false}) {
        EXPECT_TRUE(facts.displayLink(upgrade).contains(QLatin1String("phone"))) << facts.displayLink(upgrade).toStdString();
        EXPECT_FALSE(facts.displayLink(upgrade).contains(QLatin1String("Orbilo")));
        EXPECT_FALSE(facts.displayLink(upgrade).contains(QLatin1String("%@")));
    }
    EXPECT_NE(facts.displayLink(true), facts.displayLink(false));
}

TEST_F(desktopVersionNumber, languageForms)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de-DE", "de"},     {"de", "de"},           {"pt-BR", "pt-BR"}, {"pt-PT", "pt-PT"},  {"zh-Hans-CN", "zh-Hans"},
        {"zh-CN", "zh-Hans"}, {"zh-Hant-TW", "zh-Hant"}, {"zh-TW", "zh-Hant"}, {"nb-NO", "nb"}, {"en-US", "en"},
        {"ko-KR", "ko"},     {"", "en"},             {"C", "en"},
    };
    for (const auto& [tag, form] : cases) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(VersionNumber::languageForm(QString::fromLatin1(tag)), QLatin1String(form));
    }
}

TEST_F(desktopVersionNumber, backupImageNameByITunesGenerationAndLanguage)
{
    struct Case
    {
        const char* iTunes;
        const char* language;
        const char* name;
    };
    const Case cases[] = {
        {"10.7", "en", "en-back-iPhone-old"},    {"11.0.1", "en", "en-back-iPhone-new"},
        {"", "de", "de-back-iPhone-old"},        {"12.3", "pt-BR", "pt-BR-back-iPhone-new"},
        {"12.3", "ko", "en-back-iPhone-new"},    {"9", "zh-Hant", "zh-Hant-back-iPhone-old"},
        {"10", "sv", "sv-back-iPhone-old"},      {"junk", "fr", "fr-back-iPhone-old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VersionNumber::backupImageName(QString::fromLatin1(c.iTunes), QString::fromLatin1(c.language)),
                  QLatin1String(c.name));
    }
}

TEST_F(desktopVersionNumber, iTunesVersionFromTheLibraryFile)
{
    EXPECT_EQ(VersionNumber::getiTunesVerson(), QString());
    writeITunesLibrary(QStringLiteral("11.0.1"));
    EXPECT_EQ(VersionNumber::getiTunesVerson(), QStringLiteral("11.0.1"));
    EXPECT_TRUE(VersionNumber::getBackupImageName().endsWith(QLatin1String("-back-iPhone-new")));
    writeITunesLibrary(QStringLiteral("10.7"));
    EXPECT_TRUE(VersionNumber::getBackupImageName().endsWith(QLatin1String("-back-iPhone-old")));
    // Not a property list: no version.
    EXPECT_EQ(VersionNumber::iTunesVersionAtPath(QDir(homePath()).filePath(QStringLiteral("nothing"))), QString());
}

TEST(desktopHubrixConstants, textMeasures)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 12);
    EXPECT_EQ(HubrixConstants::widthOfString(QStringLiteral("Orbilo"), nullptr), 0);
    EXPECT_EQ(HubrixConstants::widthOfString(QString(), &font), 0);
    EXPECT_GT(HubrixConstants::widthOfString(QStringLiteral("Orbilo"), &font), 0);
    EXPECT_GT(HubrixConstants::widthOfString(QStringLiteral("Orbilo Orbilo"), &font),
              HubrixConstants::widthOfString(QStringLiteral("Orbilo"), &font));
    const qreal line = HubrixConstants::heightOfString(QStringLiteral("Orbilo"), &font);
    EXPECT_GT(line, 0);
    // A narrow column wraps a long text onto several lines; the answer adds 5 points.
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    const qreal wide = HubrixConstants::heightOfString(text, &font, 10000);
    const qreal narrow = HubrixConstants::heightOfString(text, &font, 60);
    EXPECT_NEAR(wide, line + 5, 1.0);
    EXPECT_GT(narrow, 3 * line);

    EXPECT_EQ(HubrixConstants::longString({QStringLiteral("abc"), QStringLiteral("xyz"), QStringLiteral("ab")}),
              QStringLiteral("abc"));
    EXPECT_EQ(HubrixConstants::longString({QStringLiteral("a"), QStringLiteral("abcd")}), QStringLiteral("abcd"));
    EXPECT_EQ(HubrixConstants::longString({}), QString());
}
