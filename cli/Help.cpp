/*
 * Builds the help texts from the tables of commands, options, exporters and settings keys, so that
 * a new entry appears without a change here. Usage describes the whole program and CommandHelp a
 * single command; both grow one string from top to bottom. Summaries and option texts pass through
 * Filled before AppendWrapped, because lines must be broken by the width of the final numbers and
 * not of their placeholders.
 */
#include "cli/Help.h"

#include "cli/Commands.h"

#include "files/Exporters.h"
#include "files/InputLimits.h"
#include "files/SettingsFile.h"
#include "core/ConsoleRenderer.h"
#include "core/DizComposer.h"
#include "core/Layout.h"
#include "core/PictureImport.h"
#include "files/PdfExporter.h"

#include <algorithm>
#include <vector>

namespace nfo::cli {

namespace {

// The last column a wrapped line may fill. A single piece that is longer still goes out whole.
constexpr std::size_t Width = 78;

constexpr TOption HelpOption{"-h", "--help", "", "Prints this help and exits."};

// Appends `words` to `text`, whose last line is `column` wide, breaking lines
// before Width; a bracketed group of a synopsis is never broken.
void AppendWrapped(std::string& text, std::string_view words, std::size_t column, std::size_t indent)
{
    // The pieces are views into `words`; they are collected first and laid out in a second pass.
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t start = 0;
    // The loop runs one step past the end and sees a space there, which closes the last word.
    for (std::size_t i = 0; i <= words.size(); ++i) {
        const char c = i < words.size() ? words[i] : ' ';
        // A space within "[-o OUT]" is met at depth 1 and does not split, so the group stays one
        // piece. Brackets must balance: after one left open, nothing more would be split off or
        // written.
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        if (c == ' ' && depth == 0) {
            // Several spaces in a row give no empty piece.
            if (i > start)
                pieces.push_back(words.substr(start, i - start));
            start = i + 1;
        }
    }
    bool first = true;
    for (std::string_view piece : pieces) {
        // The 1 is the space before the piece. At column 70 a piece of 7 ends at 78 and stays,
        // while one of 8 moves to the next line. The first piece stays on the current line
        // whatever its length.
        if (!first && column + 1 + piece.size() > Width) {
            text += '\n';
            text.append(indent, ' ');
            column = indent;
        } else if (!first) {
            text += ' ';
            ++column;
        }
        text += piece;
        column += piece.size();
        first = false;
    }
    text += '\n';
}

void AppendOptions(std::string& text, const std::vector<const TOption*>& options)
{
    std::size_t column = 0;
    for (const TOption* option : options)
        column = std::max(column, OptionSpelling(*option).size());
    // Two spaces before the spelling and at least two after it: a widest spelling of 20 puts the
    // help texts at column 24.
    column += 4;
    for (const TOption* option : options) {
        std::string line = "  " + OptionSpelling(*option);
        line.resize(column, ' ');
        text += line;
        // The same column serves as start and indent, so continued lines stand under the first.
        AppendWrapped(text, Filled(option->Help), column, column);
    }
}

// A heading and a block of words that the completion reads.
void AppendWords(std::string& text, std::string_view heading, const std::vector<std::string_view>& words)
{
    text += '\n';
    text += heading;
    // Starting beyond Width makes the first word open a new line, which leaves the heading alone
    // on its own.
    std::size_t column = Width + 1;
    for (std::string_view word : words) {
        // A new line begins with one space and each word brings another, so words are indented by
        // two.
        if (column + 1 + word.size() > Width) {
            text += "\n ";
            column = 1;
        }
        text += ' ';
        text += word;
        column += 1 + word.size();
    }
    text += '\n';
}

// Splits the key table in two: true gives the multi-line keys that --text takes, false all the
// others.
std::vector<std::string_view> Keys(bool lines)
{
    std::vector<std::string_view> keys;
    for (const TSettingsKey& entry : SettingsKeys)
        if ((entry.Kind == TSettingsKind::Lines) == lines)
            keys.push_back(entry.Key);
    return keys;
}

void AppendFormats(std::string& text)
{
    std::vector<std::string_view> names;
    std::string extensions;
    for (const TExporter* exporter : Exporters()) {
        names.push_back(exporter->Name);
        for (std::string_view extension : exporter->Extensions)
            extensions += " ." + std::string(extension) + " (" + std::string(exporter->Name) + "),";
    }
    AppendWords(text, "Formats (--format):", names);
    // Each entry ends in a comma, and the last one becomes the semicolon before the rest of the
    // sentence: " .a (x), .b (y)," turns into " .a (x), .b (y);". This needs at least one
    // extension in the exporter table.
    extensions.back() = ';';
    text += '\n';
    AppendWrapped(text,
                  "The extension of an output picks its format when --format names none:" + extensions +
                      " other outputs are written as compose writes the sheet (nfo) and render draws it (png).",
                  0, 0);
}

} // namespace

std::string Filled(std::string_view text)
{
    // Byte limits are shifted by 20 to give whole MiB, and pixels are divided by a million; both
    // round down.
    const std::pair<std::string_view, std::string> facts[] = {
        {"${DizLines}", std::to_string(DizLines)},
        {"${DizWidth}", std::to_string(DizWidth)},
        {"${MaxScale}", std::to_string(ConsoleMaxScale)},
        {"${MaxPageRows}", std::to_string(PdfMaxPageRows)},
        {"${MaxColumns}", std::to_string(MaxPictureColumns)},
        {"${MaxMegapixels}", std::to_string(MaxPicturePixels / 1'000'000)},
        {"${MaxRenderMiB}", std::to_string(MaxPictureInputBytes >> 20)},
        {"${CellWidth}", std::to_string(ConsoleCellWidth)},
        {"${CellHeight}", std::to_string(ConsoleCellHeight)},
        {"${SheetWidth}", std::to_string(SheetWidth)},
    };
    std::string filled(text);
    // The search goes on behind the inserted value, so a value is not searched again for the same
    // name. A ${NAME} that is not in the table stays in the text as it is.
    for (const auto& [name, value] : facts)
        for (std::size_t at = filled.find(name); at != std::string::npos; at = filled.find(name, at + value.size()))
            filled.replace(at, name.size(), value);
    return filled;
}

std::string Usage()
{
    std::string text = "Usage:\n";
    std::vector<const TOption*> options;
    for (const TCommand* command : Commands()) {
        const std::string head = "  plakarto-cli " + std::string(command->Name) + ' ';
        text += head;
        AppendWrapped(text, command->Synopsis, head.size(), head.size());
        // Options are collected in the order in which the commands first use them; comparing
        // pointers drops the repeats.
        for (const TOption* option : command->Options)
            if (std::ranges::find(options, option) == options.end())
                options.push_back(option);
    }
    text += "  plakarto-cli [COMMAND] --help | --version\n\n";
    for (const TCommand* command : Commands()) {
        std::string name(command->Name);
        // Pads the name to the column of the summaries. A name of ten letters would touch its
        // summary and a longer one would be cut.
        name.resize(10, ' ');
        text += name;
        AppendWrapped(text, Filled(command->Summary), name.size(), name.size());
    }
    text += "\nOptions:\n";
    constexpr TOption VersionOption{"", "--version", "", "Prints the version and exits."};
    // These two belong to no command's table, so they are added by hand. VersionOption is a local,
    // which is enough because the pointers are not used after this function.
    options.push_back(&HelpOption);
    options.push_back(&VersionOption);
    AppendOptions(text, options);
    AppendFormats(text);
    // The limits of the inputs, from the one place that states them.
    text += "\nSettings files, pictures and --text files over " + std::to_string(InputFileBytes >> 20) +
            " MiB are refused unread.\nNo input grows without bound: a sheet takes at most one row (" +
            std::to_string(SheetWidth + 2) + " bytes) for each\nbyte of its inputs, and a title picture at most " +
            std::to_string(MaxAnsiCells >> 20) + " Mi cells.\n\n";
    text += "Exit status: 0 done, 1 written but the title picture was missing, 2 error\n(nothing written).\n";
    AppendWords(text, "Settings keys:", Keys(false));
    AppendWords(text, "Text keys (--text):", Keys(true));
    return text;
}

std::string CommandHelp(const TCommand& command)
{
    const std::string head = "Usage: plakarto-cli " + std::string(command.Name) + ' ';
    std::string text = head;
    AppendWrapped(text, command.Synopsis, head.size(), head.size());
    text += '\n';
    AppendWrapped(text, Filled(command.Summary), 0, 0);
    text += "\nOptions:\n";
    // A copy, so that the help option can be added without touching the command's own table.
    std::vector<const TOption*> options(command.Options.begin(), command.Options.end());
    options.push_back(&HelpOption);
    AppendOptions(text, options);
    text += "\nThe settings keys, the formats and the exit statuses: plakarto-cli --help\n";
    return text;
}

} // namespace nfo::cli
