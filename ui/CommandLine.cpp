#include "ui/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace nfo::ui {

namespace {

struct TParser {
    TParser()
        : Help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Prints this help and exits."))
        , Version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Prints the version and exits."))
    {
        Parser.setApplicationDescription(QStringLiteral(
            "Writes NFO information sheets in code page 437.\n"
            "FILE is a settings file (.VRLP) to load, or an art file (.nfo .asc .diz .txt .ans)\n"
            "that starts a new sheet with that picture as its title."));
        // Qt's own single-dash options (-platform, -reverse ...) must not read
        // as bundles of letters such as -v.
        Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        Parser.addOption(Help);
        Parser.addOption(Version);
        Parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to open."), QStringLiteral("[FILE]"));
    }

    QCommandLineParser Parser;
    QCommandLineOption Help;
    QCommandLineOption Version;
};

} // namespace

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    TParser p;
    TCommandLine line;
    const bool parsed = p.Parser.parse(arguments);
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
    return QStringLiteral("plakarto " PLAKARTO_VERSION "\n");
}

} // namespace nfo::ui
