/*
 * Turns a program's argument list into a verdict: either go on with positional arguments and
 * switches, or end now with an exit code and the text to print. ParseCommandLine builds a
 * QCommandLineParser from a CommandLineSyntax, and Report writes the verdict's texts.
 * HandleJukeboxCommandLine and InspectCommandLine supply the two programs' syntaxes.
 * UsageErrorLine turns each mistake into one line, and the program ends with kUsageExitCode.
 */
#include "command_line.h"

#include "platterix_version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace platterix {

namespace {

// Qt's own command-line options, documented for every Qt program: the toolkit reads them from
// the arguments itself. `value`: the option takes one.
struct ToolkitOption {
    const char* name;
    // When true, the parser takes the next argument as the option's value, so "-style fusion" is
    // not read as a positional argument.
    bool value;
};
// These are registered hidden when toolkitOptions is set, so the parser accepts them instead of
// failing on an unknown option.
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},          {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true},    {"reverse", false},           {"session", true},
    {"display", true},         {"geometry", true},           {"style", true},
    {"stylesheet", true},      {"widgetcount", false},       {"nograb", false},
    {"dograb", false},         {"sync", false},
};

}  // namespace

QString UsageErrorLine(const QString& program, const QString& problem) {
    // simplified() folds line breaks and runs of spaces so the message stays one line; for program
    // "platterix" and problem "bad  input" the result is "platterix: bad input. Try 'platterix
    // --help' for more information." followed by a line feed.
    QString line = program + QStringLiteral(": ") + problem.simplified();
    if (!line.endsWith(u'.')) line += u'.';
    return line + QStringLiteral(" Try '%1 --help' for more information.\n").arg(program);
}

int ReportUsageError(const QString& program, const QString& problem, std::FILE* err) {
    std::fprintf(err, "%s", UsageErrorLine(program, problem).toLocal8Bit().constData());
    return kUsageExitCode;
}

CommandLineOutcome ParseCommandLine(const QStringList& arguments, const CommandLineSyntax& syntax) {
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform); -h and -v still work.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(syntax.description);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends."));
    parser.addOption(help);
    parser.addOption(version);
    if (syntax.toolkitOptions) {
        for (const ToolkitOption& known : kToolkitOptions) {
            QCommandLineOption option(QString::fromLatin1(known.name));
            if (known.value) option.setValueName(QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
    // Copies of the switch options are kept so that each can be asked with isSet after the parse.
    QList<QCommandLineOption> switches;
    for (const CommandLineSwitch& known : syntax.switches) {
        switches.append(QCommandLineOption({known.shortName, known.longName}, known.help));
        parser.addOption(switches.last());
    }
    if (!syntax.positionalSyntax.isEmpty()) {
        // The first word of the syntax names the argument, and the whole syntax is what the help
        // shows: "COMMAND [ARGUMENT...]" is named COMMAND.
        parser.addPositionalArgument(syntax.positionalSyntax.section(u' ', 0, 0), syntax.positionalHelp,
                                     syntax.positionalSyntax);
    }

    CommandLineOutcome outcome;
    const QString& program = syntax.program;
    if (!parser.parse(arguments)) {
        outcome.exitCode = kUsageExitCode;
        outcome.error = UsageErrorLine(program, parser.errorText());
        return outcome;
    }
    // Help is checked before version, so a command line with both prints the help.
    if (parser.isSet(help)) {
        // Qt names the program as it was started (argv[0], a whole path), or, without an
        // application object, not at all: the help names it by its name.
        const QString started = QCoreApplication::instance() ? QCoreApplication::arguments().constFirst()
                                                             : QStringLiteral("<executable_name>");
        QString text = parser.helpText();
        text.replace(QStringLiteral("Usage: ") + started, QStringLiteral("Usage: ") + program);
        outcome.exitCode = 0;
        outcome.output = text;
        return outcome;
    }
    if (parser.isSet(version)) {
        outcome.exitCode = 0;
        outcome.output = program + u' ' + QStringLiteral(PLATTERIX_VERSION) + u'\n';
        return outcome;
    }
    outcome.positional = parser.positionalArguments();
    for (const QCommandLineOption& option : switches) {
        // Each option was built from {short, long}, so its last name is the long one.
        if (parser.isSet(option)) outcome.switchesSet.append(option.names().constLast());
    }
    const int count = static_cast<int>(outcome.positional.size());
    // A program with no positional syntax takes none, whatever maxPositional says; a negative
    // bound means no upper limit.
    const int most = syntax.positionalSyntax.isEmpty() ? 0 : syntax.maxPositional;
    // The error names the first argument past the bound: with most 2 and arguments a, b, c it is
    // c. For the jukebox, whose syntax has no positional part, "platterix foo" ends with
    // "unexpected argument 'foo'; platterix takes none but its options".
    if (most >= 0 && count > most) {
        outcome.exitCode = kUsageExitCode;
        outcome.error = UsageErrorLine(
            program, most == 0 ? QStringLiteral("unexpected argument '%1'; %2 takes none but its options")
                                     .arg(outcome.positional.at(most), program)
                               : QStringLiteral("unexpected argument '%1'; it is %2 [options] %3")
                                     .arg(outcome.positional.at(most), program, syntax.positionalSyntax));
    } else if (count < syntax.minPositional) {
        outcome.exitCode = kUsageExitCode;
        outcome.error = UsageErrorLine(program, QStringLiteral("missing %1").arg(syntax.positionalSyntax));
    }
    // An exitCode left empty means the program goes on.
    return outcome;
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    // Each argument is decoded with the local 8-bit encoding, the program name included.
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

std::optional<int> Report(const CommandLineOutcome& outcome, std::FILE* out, std::FILE* err) {
    const QByteArray output = outcome.output.toLocal8Bit();
    const QByteArray error = outcome.error.toLocal8Bit();
    // Both texts are written even when they are empty, and the output is flushed before the caller
    // possibly ends.
    std::fwrite(output.constData(), 1, static_cast<size_t>(output.size()), out);
    std::fwrite(error.constData(), 1, static_cast<size_t>(error.size()), err);
    std::fflush(out);
    return outcome.exitCode;
}

std::optional<int> HandleJukeboxCommandLine(int argc, char** argv) {
    const CommandLineSyntax syntax{
        QStringLiteral("platterix"),
        QStringLiteral("Platterix, a desktop jukebox: the operator gathers playlists in the Player\n"
                       "window; RELOAD shows them as albums on the full-screen jukebox screen.\n"
                       "The manual: Help > Contents in the Player window, or man platterix."),
        QString(),
        QString(),
        true,
        {},
    };
    // There is no positional syntax and no switch, so any argument that is neither a known option
    // nor one of Qt's ends with the usage exit code.
    return Report(ParseCommandLine(ArgumentsOf(argc, argv), syntax), stdout, stderr);
}

CommandLineSyntax InspectCommandLine() {
    // No positional bounds are given, so the defaults hold (none at least, no upper limit), and
    // Qt's options are not accepted.
    return {
        QStringLiteral("platterix-inspect"),
        QStringLiteral("Prints, as one JSON object, the albums a RELOAD of Platterix would make.\n"
                       "\n"
                       "Commands:\n"
                       "  playlist PATH...  these playlists, in this order (drive form such as\n"
                       "                    c:\\music\\Rock.m3u, or a native path)\n"
                       "  settings          the jukebox list of c:\\Platterix.ini\n"
                       "  search WORDS...   what the jukebox screen's search lists for these\n"
                       "                    words, from the albums of c:\\Platterix.ini"),
        QStringLiteral("COMMAND [ARGUMENT...]"),
        QStringLiteral("playlist, settings or search, as above"),
        false,
        {},
    };
}

}  // namespace platterix
