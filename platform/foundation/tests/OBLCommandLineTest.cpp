// A program's command line read before anything starts: its own options,
// the answers every program gives, Qt's options left for Qt, and refusals.
#include "OBLCommandLine.h"

#include <gtest/gtest.h>

namespace {

OBLCommandLine program()
{
    return OBLCommandLine(QStringLiteral("prog"), QStringLiteral("1.2"), QStringLiteral("Does one thing."),
                          {
                              {{QStringLiteral("--classic")}, {}, QStringLiteral("the older window")},
                              {{QStringLiteral("-runMode")}, QStringLiteral("MODE"), QStringLiteral("how it started")},
                          });
}

} // namespace

TEST(OBLCommandLine, answersRefusesOrRunsAsTheWordsSay)
{
    using Action = OBLCommandLine::Action;
    struct Case
    {
        QStringList words;
        Action action;
        const char* text; // a part of the answer or refusal
    };
    const Case cases[] = {
        {{}, Action::run, ""},
        {{"--classic"}, Action::run, ""},
        {{"-runMode", "autoLaunched"}, Action::run, ""},
        // Qt's own, with their values, one dash or two.
        {{"-platform", "offscreen", "--classic"}, Action::run, ""},
        {{"--platform", "offscreen", "-reverse", "-style=Fusion", "-style", "Fusion"}, Action::run, ""},
        {{"--help"}, Action::help, "Usage: prog [--classic] [-runMode MODE]"},
        {{"-h"}, Action::help, "  --classic      the older window\n"},
        {{"--classic", "-h"}, Action::help, "-v, --version"},
        {{"--version"}, Action::version, "prog 1.2\n"},
        {{"-v", "-platform", "xcb"}, Action::version, "prog 1.2\n"},
        // Help wins over the version, whatever the order.
        {{"-v", "--help"}, Action::help, "Usage: prog"},
        {{"--frobnicate"}, Action::refuse, "prog: unknown option '--frobnicate'\nTry 'prog --help'"},
        {{"--help", "--frobnicate"}, Action::refuse, "unknown option '--frobnicate'"},
        {{"-x"}, Action::refuse, "unknown option '-x'"},
        {{"file.mp3"}, Action::refuse, "unexpected argument 'file.mp3'"},
        {{"-"}, Action::refuse, "unexpected argument '-'"},
        {{"-runMode"}, Action::refuse, "option '-runMode' needs a value"},
        {{"-platform"}, Action::refuse, "option '-platform' needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        OBLCommandLine commandLine = program();
        commandLine.parse(QStringList{QStringLiteral("/usr/bin/prog")} + c.words);
        EXPECT_EQ(commandLine.action(), c.action);
        EXPECT_TRUE(commandLine.text().contains(QLatin1String(c.text))) << commandLine.text().toStdString();
        if (c.action == Action::run) {
            EXPECT_TRUE(commandLine.text().isEmpty());
        }
    }
}

TEST(OBLCommandLine, tellsTheOptionsGivenAndTheirValues)
{
    OBLCommandLine commandLine = program();
    commandLine.parse(QStringList{"prog", "-runMode", "first", "-platform", "offscreen", "-runMode", "autoLaunched"});
    ASSERT_EQ(commandLine.action(), OBLCommandLine::Action::run);
    EXPECT_TRUE(commandLine.isSet(QStringLiteral("-runMode")));
    EXPECT_EQ(commandLine.value(QStringLiteral("-runMode")), QStringLiteral("autoLaunched"));
    EXPECT_FALSE(commandLine.isSet(QStringLiteral("--classic")));
    // Qt's option is not the program's, and the value it took is no word of ours.
    EXPECT_FALSE(commandLine.isSet(QStringLiteral("-platform")));

    const char* const argv[] = {"prog", "--classic"};
    commandLine.parse(2, argv);
    EXPECT_TRUE(commandLine.isSet(QStringLiteral("--classic")));
    EXPECT_FALSE(commandLine.isSet(QStringLiteral("-runMode")));
}
