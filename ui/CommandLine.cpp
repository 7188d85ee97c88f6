/*
 * Sorts the start arguments into a request to run, show help, show the version or report an error.
 * WithoutToolkitOptions first takes out the options meant for the toolkit, and TParser reads what
 * is left, so a mistyped option is found by the program itself. MissingDisplay uses the same
 * filter the other way round: it ignores the remaining arguments and looks at the collected option
 * values to decide which display is needed. The functions return data or text and leave printing
 * and exiting to the caller.
 */
#include "ui/CommandLine.h"

#include "app/EditSession.h"
#include "files/SettingsFile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>

namespace nfo::ui {

namespace {

// Built anew for each parse and for the help text, so both work from one set of options.
struct TParser {
    TParser()
        : Help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Prints this help and exits."))
        , Version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Prints the version and exits."))
    {
        QStringList art;
        for (const std::string_view extension : nfo::app::ArtExtensions)
            art << QLatin1Char('.') + QLatin1String(extension.data(), static_cast<qsizetype>(extension.size()));
        Parser.setApplicationDescription(QStringLiteral(
            "Writes NFO information sheets in code page 437.\n"
            "FILE is a settings file (.%1) to load, or an art file (%2)\n"
            "that starts a new sheet with that picture as its title.")
                .arg(QLatin1String(nfo::SettingsExtension.data(), static_cast<qsizetype>(nfo::SettingsExtension.size())),
                     art.join(QLatin1Char(' '))));
        // Qt's own single-dash options (-platform, -reverse ...) must not read
        // as bundles of letters such as -v.
        Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        Parser.addOption(Help);
        Parser.addOption(Version);
        Parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to open."), QStringLiteral("[FILE]"));
    }

    QCommandLineParser Parser;
    // Held beside the parser because ParseCommandLine passes these same objects to isSet.
    QCommandLineOption Help;
    QCommandLineOption Version;
};

// The options QGuiApplication and QApplication take out of the line, with a
// single or a double dash; those before the bar take a value.
const QStringList ToolkitValueOptions{QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"), QStringLiteral("session"),
    QStringLiteral("display"), QStringLiteral("geometry"), QStringLiteral("name"), QStringLiteral("title"),
    QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger")};
const QStringList ToolkitFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"), QStringLiteral("sync")};

// The option's name without its dashes and any "=value", or empty for an
// argument that is no toolkit option.
QString ToolkitOption(const QString& argument)
{
    // A lone "-" is an ordinary argument and "--" ends the options, so neither is looked up.
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-") || argument == QLatin1String("--"))
        return {};
    // "--platform=xcb" becomes "platform=xcb" here and "platform" after the cut below; "-reverse"
    // has no "=" and stays whole.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    name.truncate(name.indexOf(QLatin1Char('=')) < 0 ? name.size() : name.indexOf(QLatin1Char('=')));
    return ToolkitValueOptions.contains(name) || ToolkitFlags.contains(name) ? name : QString();
}

// The arguments without the toolkit's options; `values` gets each option's value.
QStringList WithoutToolkitOptions(const QStringList& arguments, QHash<QString, QString>* values = nullptr)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The first argument is the program's own name and is kept whatever it looks like.
        const QString name = i == 0 ? QString() : ToolkitOption(argument);
        if (argument == QLatin1String("--")) {
            // The separator stays in the result, so a file named "-reverse" after it still reaches
            // the parser as a file.
            rest += arguments.mid(i);
            break;
        }
        if (name.isEmpty()) {
            rest << argument;
            continue;
        }
        // "-style=NAME" carries its value, while "-platform xcb" also uses up the next argument. A
        // flag, or a value option at the end of the line, gets an empty value.
        QString value;
        if (argument.contains(QLatin1Char('=')))
            value = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
        else if (ToolkitValueOptions.contains(name) && i + 1 < arguments.size())
            value = arguments[++i];
        if (values)
            values->insert(name, value);
    }
    return rest;
}

} // namespace

QString MissingDisplay(const QStringList& arguments, const QString& platform, const QString& x11, const QString& wayland)
{
    QHash<QString, QString> options;
    WithoutToolkitOptions(arguments, &options);
    // The option wins over the environment, and plugin parameters are cut off: "xcb:name=value"
    // counts as "xcb".
    const QString chosen = options.value(QStringLiteral("platform"), platform).section(QLatin1Char(':'), 0, 0);
    // A -display option names an X11 display itself, so it counts even when DISPLAY is empty. With
    // no platform chosen, either kind of display will do.
    const bool hasX11 = !x11.isEmpty() || options.contains(QStringLiteral("display"));
    // Platforms that draw without a window system (offscreen, vnc, eglfs ...)
    // need no display.
    if (chosen == QLatin1String("xcb") ? hasX11
        : chosen.startsWith(QLatin1String("wayland")) ? !wayland.isEmpty()
        : !chosen.isEmpty() || hasX11 || !wayland.isEmpty())
        return {};
    return QStringLiteral("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)");
}

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    TParser p;
    TCommandLine line;
    // Unlike process(), parse() does not print or exit; it returns false on an unknown option.
    // Options it did recognise can still be queried, so "--help --bogus" ends as a help request.
    const bool parsed = p.Parser.parse(WithoutToolkitOptions(arguments));
    // Asked for help or the version, the rest of the line does not matter.
    if (p.Parser.isSet(p.Help)) {
        line.Request = TCommandLine::TRequest::Help;
        return line;
    }
    if (p.Parser.isSet(p.Version)) {
        line.Request = TCommandLine::TRequest::Version;
        return line;
    }
    if (!parsed) {
        line.Request = TCommandLine::TRequest::Error;
        line.Error = p.Parser.errorText();
        return line;
    }
    const QStringList files = p.Parser.positionalArguments();
    if (files.size() > 1) {
        line.Request = TCommandLine::TRequest::Error;
        line.Error = QStringLiteral("Only one file can be opened at a time.");
        return line;
    }
    // An empty argument counts as no file. A relative path is resolved against the current folder
    // now, so a later change of folder does not matter; whether the file exists is not checked
    // here.
    if (!files.isEmpty() && !files.constFirst().isEmpty())
        line.File = QFileInfo(files.constFirst()).absoluteFilePath();
    return line;
}

QString CommandLineHelp()
{
    return TParser().Parser.helpText();
}

QString VersionText()
{
    // The pieces are joined at compile time, so PLAKARTO_VERSION has to be a string literal.
    return QStringLiteral("plakarto " PLAKARTO_VERSION "\n");
}

} // namespace nfo::ui
