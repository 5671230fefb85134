#include "OBLCommandLine.h"

#include <algorithm>
#include <cstdio>

namespace {

// The options QCoreApplication, QGuiApplication (its xcb platform among
// them) and QApplication take from the command line; Qt reads each with one
// dash or two.
struct QtOption
{
    const char* name;
    bool takesValue;
};
constexpr QtOption qtOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},  {"qwindowicon", true},   {"geometry", true},
    {"title", true},      {"icon", true},               {"display", true},       {"name", true},
    {"visual", true},     {"session", true},            {"style", true},         {"stylesheet", true},
    {"reverse", false},   {"testability", false},       {"widgetcount", false},  {"sync", false},
    {"nograb", false},    {"dograb", false},            {"cmap", false},
};

// Qt's options written "-style=NAME" (and the QML debugger's, which has no
// other form).
bool isQtValueForm(const QString& name)
{
    return name.startsWith(QLatin1String("style=")) || name.startsWith(QLatin1String("stylesheet="))
           || name.startsWith(QLatin1String("qmljsdebugger="));
}

const QtOption* qtOption(const QString& word)
{
    QString name = word.mid(1);
    if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    for (const QtOption& option : qtOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

const OBLCommandLine::Option helpOption{{QStringLiteral("-h"), QStringLiteral("--help")}, {},
                                        QStringLiteral("show this help and exit")};
const OBLCommandLine::Option versionOption{{QStringLiteral("-v"), QStringLiteral("--version")}, {},
                                           QStringLiteral("show the version and exit")};

} // namespace

OBLCommandLine::OBLCommandLine(QString program, QString version, QString summary, QList<Option> options,
                               QString epilogue)
    : m_program(std::move(program)), m_version(std::move(version)), m_summary(std::move(summary)),
      m_options(std::move(options)), m_epilogue(std::move(epilogue))
{
    m_options << helpOption << versionOption;
}

const OBLCommandLine::Option* OBLCommandLine::find(const QString& word) const
{
    for (const Option& option : m_options) {
        if (option.spellings.contains(word))
            return &option;
    }
    return nullptr;
}

void OBLCommandLine::parse(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parse(arguments);
}

void OBLCommandLine::parse(const QStringList& arguments)
{
    m_action = Action::run;
    m_text.clear();
    m_given.clear();
    const auto refuse = [this](const QString& why) {
        m_action = Action::refuse;
        m_text = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(m_program, why);
    };
    bool help = false;
    bool version = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (const Option* option = find(word)) {
            QString value;
            if (!option->valueName.isEmpty()) {
                if (i + 1 == arguments.size())
                    return refuse(QStringLiteral("option '%1' needs a value").arg(word));
                value = arguments.at(++i);
            }
            if (option == &m_options.at(m_options.size() - 2))
                help = true;
            else if (option == &m_options.back())
                version = true;
            m_given.append({option, value});
            continue;
        }
        if (!word.startsWith(QLatin1Char('-')) || word.size() < 2)
            return refuse(QStringLiteral("unexpected argument '%1'").arg(word));
        if (const QtOption* option = qtOption(word)) {
            if (option->takesValue) {
                if (i + 1 == arguments.size())
                    return refuse(QStringLiteral("option '%1' needs a value").arg(word));
                ++i;
            }
            continue;
        }
        if (isQtValueForm(word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1)))
            continue;
        return refuse(QStringLiteral("unknown option '%1'").arg(word));
    }
    if (help) {
        m_action = Action::help;
        m_text = helpText();
    } else if (version) {
        m_action = Action::version;
        m_text = QStringLiteral("%1 %2\n").arg(m_program, m_version);
    }
}

bool OBLCommandLine::isSet(const QString& spelling) const
{
    for (const auto& [option, value] : m_given) {
        if (option->spellings.contains(spelling))
            return true;
    }
    return false;
}

QString OBLCommandLine::value(const QString& spelling) const
{
    QString last;
    for (const auto& [option, value] : m_given) {
        if (option->spellings.contains(spelling))
            last = value;
    }
    return last;
}

QString OBLCommandLine::helpText() const
{
    QString usage = QStringLiteral("Usage: %1").arg(m_program);
    QList<std::pair<QString, QString>> rows;
    qsizetype width = 0;
    for (const Option& option : m_options) {
        QString left = option.spellings.join(QStringLiteral(", "));
        if (!option.valueName.isEmpty())
            left += QLatin1Char(' ') + option.valueName;
        width = std::max(width, left.size());
        rows.append({left, option.description});
        if (&option != &m_options.at(m_options.size() - 2) && &option != &m_options.back())
            usage += QStringLiteral(" [%1]").arg(option.spellings.last()
                                                 + (option.valueName.isEmpty() ? QString()
                                                                               : QLatin1Char(' ') + option.valueName));
    }
    QString text = usage + QLatin1Char('\n') + m_summary + QStringLiteral("\n\nOptions:\n");
    for (const auto& [left, description] : rows)
        text += QStringLiteral("  %1  %2\n").arg(left.leftJustified(width), description);
    text += QStringLiteral("\nQt's own options (-platform NAME, -style NAME, -reverse, ...) are passed on to Qt.\n");
    if (!m_epilogue.isEmpty())
        text += QLatin1Char('\n') + m_epilogue + QLatin1Char('\n');
    return text;
}

int OBLCommandLine::answer() const
{
    const QByteArray bytes = m_text.toLocal8Bit();
    std::FILE* stream = m_action == Action::refuse ? stderr : stdout;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    if (m_action == Action::refuse)
        return 2;
    // An answer that could not be written (a full disk, a closed pipe) is a failure.
    return std::fflush(stream) == 0 && written ? 0 : 1;
}
