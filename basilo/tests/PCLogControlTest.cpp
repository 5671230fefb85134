// The logger's switch and level table, observed on standard error. The switch
// is read once per process, so each case runs in a child process of its own
// (a death test), whose standard error GoogleTest captures.
#include "PCLogControl.h"

#include "TestTools.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using testing::ExitedWithCode;

namespace {

// The texts of the logged lines, after checking that every line has the form
// "<date> <time> <process>[<pid>] <Thread <tid>[, name = <name>]><text>".
std::vector<std::string> loggedTexts(const std::string& captured)
{
    static const std::regex line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \S+\[\d+\] <Thread \d+(, name = [^>]*)?>(.*)$)");
    std::vector<std::string> texts;
    size_t start = 0;
    while (start < captured.size()) {
        const size_t end = captured.find('\n', start);
        const std::string one = captured.substr(start, end - start);
        std::smatch match;
        texts.push_back(std::regex_match(one, match, line) ? match[2].str() : "MALFORMED: " + one);
        start = end == std::string::npos ? captured.size() : end + 1;
    }
    return texts;
}

MATCHER_P(LogsExactly, expected, "logs exactly the given texts")
{
    const std::vector<std::string> texts = loggedTexts(arg);
    *result_listener << "logged: " << testing::PrintToString(texts);
    return texts == std::vector<std::string>(expected);
}

class basiloPCLogControl : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // A deliverable folder whose Info.json holds the given JSON object text.
    QString bundleWithInfo(const QString& json)
    {
        const QString path = m_root.filePath(QString::number(m_bundles++));
        QDir().mkpath(path);
        writeFile(QDir(path).filePath(QStringLiteral("Info.json")), json.toUtf8());
        return path;
    }

    QString enabledBundle() { return bundleWithInfo(QStringLiteral(R"({"LSEnableLog": true})")); }

    QTemporaryDir m_root;
    int m_bundles = 0;
};

} // namespace

TEST_F(basiloPCLogControl, switchOffWritesNothingAtAnyLevel)
{
    const QString bundle = bundleWithInfo(QStringLiteral(R"({"CFBundleName": "Orbilo"})"));
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::initLogControlWithBundle(bundle);
                    PCLogControl::initLogLevel(QStringLiteral("trace"));
                    PCLogControl::outputLog("debug %d", 2);
                    for (int level = -1; level <= 3; ++level)
                        PCLogControl::outputLogFormat(level, "level %d", level);
                    return !PCLogControl::isLogEnable();
                }),
                ExitedWithCode(0), LogsExactly(std::vector<std::string>{}));
}

TEST_F(basiloPCLogControl, enabledAtInitialLevelWritesUpToDebug)
{
    const QString bundle = enabledBundle();
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::outputLog("before the switch is read");
                    PCLogControl::initLogControlWithBundle(bundle);
                    PCLogControl::outputLog("debug %s %d", "line", 2);
                    PCLogControl::outputLogFormat(3, "trace line");
                    PCLogControl::outputLogFormat(2, "level 2");
                    PCLogControl::outputLogFormat(0, "level 0");
                    PCLogControl::outputLogFormat(-1, "level -1");
                    return PCLogControl::isLogEnable() && PCLogControl::isLogLevelEnable(2)
                           && !PCLogControl::isLogLevelEnable(3);
                }),
                ExitedWithCode(0),
                LogsExactly(std::vector<std::string>{"debug line 2", "level 2", "level 0", "level -1"}));
}

TEST_F(basiloPCLogControl, levelNamesSetTheLevelExactlyAsSpelt)
{
    struct Case
    {
        QString name;
        int level;
    };
    // Starts from debug (2); other spellings keep the level and still log it.
    const Case cases[] = {
        {QStringLiteral("trace"), 3}, {QStringLiteral("Debug"), 3}, {QStringLiteral("error"), 0},
        {QString(), 0},               {QStringLiteral("debug"), 2}, {QStringLiteral("warning"), 1},
        {QStringLiteral("TRACE"), 1},
    };
    const QString bundle = enabledBundle();
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        expected.push_back("PCLogControl level:" + std::to_string(c.level));
        if (c.level >= 2)
            expected.push_back("debug after " + c.name.toStdString());
    }
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::initLogControlWithBundle(bundle);
                    bool tableHolds = true;
                    for (const Case& c : cases) {
                        PCLogControl::initLogLevel(c.name);
                        PCLogControl::outputLog("debug after %s", qPrintable(c.name));
                        tableHolds = tableHolds && PCLogControl::isLogLevelEnable(c.level)
                                     && !PCLogControl::isLogLevelEnable(c.level + 1);
                    }
                    return tableHolds;
                }),
                ExitedWithCode(0), LogsExactly(expected));
}

// A program logs warnings and errors unless asked: its command line first,
// then the environment, then its setting; words that name no level are
// passed over.
TEST_F(basiloPCLogControl, aProgramsLevelIsAskedOnItsCommandLineInItsEnvironmentOrItsSetting)
{
    struct Case
    {
        bool verbose;
        const char* environment; // nullptr: unset
        const char* setting;
        const char* level;
    };
    const Case cases[] = {
        {false, nullptr, "", "warning"},
        {false, "", "", "warning"},
        {true, nullptr, "", "debug"},
        {true, "error", "trace", "debug"},
        {false, "trace", "error", "trace"},
        {false, "error", "", "error"},
        {false, "loud", "trace", "trace"},
        {false, "Debug", "", "warning"},
        {false, nullptr, "debug", "debug"},
        {false, nullptr, "verbose", "warning"},
    };
    const QByteArray saved = qgetenv("ORBILO_LOG_LEVEL");
    const bool wasSet = qEnvironmentVariableIsSet("ORBILO_LOG_LEVEL");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment ? c.environment : "(unset)") + " / " + c.setting);
        if (c.environment)
            qputenv("ORBILO_LOG_LEVEL", c.environment);
        else
            qunsetenv("ORBILO_LOG_LEVEL");
        EXPECT_EQ(PCLogControl::programLogLevel(c.verbose, QString::fromLatin1(c.setting)),
                  QString::fromLatin1(c.level));
    }
    if (wasSet)
        qputenv("ORBILO_LOG_LEVEL", saved);
    else
        qunsetenv("ORBILO_LOG_LEVEL");
}

TEST_F(basiloPCLogControl, infoListValuesReadAsBooleans)
{
    struct Case
    {
        const char* value;
        bool enabled;
    };
    const Case cases[] = {
        {"true", true},    {"false", false},  {"1", true},          {"0", false},
        {"\"YES\"", true}, {"\"NO\"", false}, {"\" +0012\"", true}, {"null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString bundle = bundleWithInfo(QStringLiteral(R"({"LSEnableLog": %1})").arg(QLatin1String(c.value)));
        EXPECT_EXIT(inChild([&] {
                        PCLogControl::initLogControlWithBundle(bundle);
                        return PCLogControl::isLogEnable() == c.enabled;
                    }),
                    ExitedWithCode(0), testing::_);
    }
}

TEST_F(basiloPCLogControl, firstInitWinsAndEmptyBundleKeepsLoggingOff)
{
    const QString enabled = enabledBundle();
    const QString disabled = bundleWithInfo(QStringLiteral(R"({"LSEnableLog": false})"));
    // The main bundle is the test program's folder; whatever it says, a later
    // bundle read must not change it.
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::initLogControl();
                    const bool mainSays = PCLogControl::isLogEnable();
                    PCLogControl::initLogControlWithBundle(mainSays ? disabled : enabled);
                    return PCLogControl::isLogEnable() == mainSays;
                }),
                ExitedWithCode(0), testing::_);
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::initLogControlWithBundle(enabled);
                    PCLogControl::initLogControl();
                    return PCLogControl::isLogEnable();
                }),
                ExitedWithCode(0), testing::_);
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::initLogControlWithBundle(QString());
                    PCLogControl::initLogControlWithBundle(enabled);
                    PCLogControl::outputLog("never");
                    return !PCLogControl::isLogEnable();
                }),
                ExitedWithCode(0), LogsExactly(std::vector<std::string>{}));
}

TEST_F(basiloPCLogControl, lineCarriesTheThreadThenTheText)
{
    const QString bundle = enabledBundle();
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::initLogControlWithBundle(bundle);
                    std::thread worker([] {
                        QThread::currentThread()->setObjectName(QStringLiteral("worker"));
                        PCLogControl::outputLog("from %s", "worker");
                    });
                    worker.join();
                    PCLogControl::outputLog("from main");
                    return true;
                }),
                ExitedWithCode(0),
                testing::AllOf(testing::ContainsRegex("<Thread [0-9]+, name = worker>from worker\n"),
                               testing::ContainsRegex("<Thread [0-9]+, name = main>from main\n")));
}

TEST_F(basiloPCLogControl, aTestSinkTakesTheTextsWhateverTheSwitchSays)
{
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::initLogControlWithBundle(QString()); // logging off
                    std::vector<std::string> texts;
                    PCLogControl::setTestLineSink([&texts](const std::string& text) { texts.push_back(text); });
                    PCLogControl::outputLog("get:%s,timeout:%d", "A/b", 30);
                    PCLogControl::outputLogFormat(3, "trace is above the level");
                    PCLogControl::setTestLineSink({});
                    PCLogControl::outputLog("after");
                    return texts == std::vector<std::string>{"get:A/b,timeout:30"};
                }),
                ExitedWithCode(0), LogsExactly(std::vector<std::string>{}));
}

// The lines written are kept for the problem report, in order and as
// written; past the bound the oldest go first.
TEST_F(basiloPCLogControl, theLatestLinesWrittenAreKeptWithinABound)
{
    const QString bundle = enabledBundle();
    EXPECT_EXIT(inChild([&] {
                    PCLogControl::initLogControlWithBundle(bundle);
                    PCLogControl::outputLog("first kept %d", 1);
                    PCLogControl::outputLog("second kept %d", 2);
                    const std::string two = PCLogControl::recentLines();
                    const size_t first = two.find("first kept 1\n");
                    const size_t second = two.find("second kept 2\n");
                    if (first == std::string::npos || second == std::string::npos || first > second)
                        return false;
                    // About 6 MB of lines: the first ones are gone, the last kept.
                    const std::string filler(200, 'x');
                    for (int i = 0; i < 30000; ++i)
                        PCLogControl::outputLog("line %d %s", i, filler.c_str());
                    const std::string kept = PCLogControl::recentLines();
                    return kept.size() <= (size_t(4) << 20) && kept.find("first kept 1") == std::string::npos
                           && kept.find("line 29999 ") != std::string::npos;
                }),
                ExitedWithCode(0), testing::_);
}
