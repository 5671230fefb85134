#pragma once
// A program's command line, read before anything starts: no application
// object (so no display), no adb, no monitor. --help and --version answer on
// standard output; an option neither the program nor Qt knows, or a word
// where no option was expected, is refused with a message for standard
// error (status 2). Qt's own options (-platform NAME, -style NAME,
// -reverse, ...; with one dash or two) are left in place for the
// application object, which takes them out.
#include <QList>
#include <QString>
#include <QStringList>

class OBLCommandLine
{
public:
    struct Option
    {
        QStringList spellings; // "--classic", "-h", "-runMode"
        QString valueName;     // empty: a switch
        QString description;
    };

    enum class Action { run, help, version, refuse };

    // The program's name (for messages), its version, a line saying what it
    // is, its options (beside --help, -h, --version and -v, which every
    // program answers) and a closing text for the help (may be empty).
    OBLCommandLine(QString program, QString version, QString summary, QList<Option> options, QString epilogue = {});

    // Reads the arguments (argv[0] first).
    void parse(int argc, const char* const* argv);
    void parse(const QStringList& arguments);

    Action action() const { return m_action; }
    // Whether an option was given, by any of its spellings; its value.
    bool isSet(const QString& spelling) const;
    QString value(const QString& spelling) const;
    // The help, the version line, or the refusal, by action().
    QString text() const { return m_text; }

    // Writes text() where it belongs; the exit status of an answered or
    // refused command line: 0, 2 when refused, 1 when the answer could not
    // be written.
    int answer() const;

private:
    QString helpText() const;
    const Option* find(const QString& word) const;

    QString m_program;
    QString m_version;
    QString m_summary;
    QList<Option> m_options;
    QString m_epilogue;
    Action m_action = Action::run;
    QString m_text;
    QList<std::pair<const Option*, QString>> m_given;
};
