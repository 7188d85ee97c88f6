/*
 * Carries a command from its parsed arguments to its output. The options become a TRecordOptions,
 * BuildRecord turns that into a project, and an exporter is chosen from --format, the path or a
 * fallback. The Refuse functions throw and write nothing themselves, so they only protect files
 * and terminals when called before WriteOutput. Messages pass through TStreams, which escapes
 * them, and its PictureMissing flag is shared by BuildRecord and the compose sink so that a
 * missing picture is warned of once.
 */
#include "cli/CliSupport.h"

#include "core/Cp437.h"
#include "files/FileIo.h"
#include "files/NfoExporter.h"
#include "files/Utf8Exporter.h"
#include "core/NfoDocument.h"
#include "files/SettingsFile.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <map>
#include <ostream>

namespace nfo::cli {

namespace {

std::pair<std::string, std::string> SplitAssignment(const std::string& option, const std::string& text)
{
    // Splits at the first '=', so "A=b=c" gives "A" and "b=c". "KEY=" is accepted with an empty
    // value, while "=x" has no key and is refused.
    std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw TUsageError(option + " needs KEY=VALUE, got \"" + text + "\"");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// The bytes of a --text file as the text entered: without a UTF-8 mark.
std::string ReadTextFile(const std::string& fileName)
{
    std::string bytes = ReadWholeFile(fileName, TextFileLimit);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    return bytes;
}

// Enters `text` into the field of `entry` as given for this run; `source`
// names it in messages ("--set KEY", "FILE"). Look-alikes taken are a warning.
void Enter(TNfoProject& project, const TSettingsKey& entry, std::string_view text, const std::string& source,
           TStreams& streams)
{
    std::vector<TTextChange> changes;
    // An error ends the run here, before any look-alike is reported; `changes` only matters for
    // text that was accepted.
    if (const std::string error = EnterSettingsValue(project, entry, text, &changes); !error.empty())
        throw TUsageError(source + ": " + error);
    if (changes.empty())
        return;
    // Each character once, however often it came.
    std::string told;
    // Kept in order of first appearance, so the warning lists characters as the text has them. Its
    // size also picks singular or plural.
    std::vector<char32_t> seen;
    for (const TTextChange& change : changes) {
        if (std::ranges::find(seen, change.Character) != seen.end())
            continue;
        seen.push_back(change.Character);
        told += told.empty() ? "" : ", ";
        told += DescribeChange(change);
    }
    streams.Warn(source + ": code page 437 has no " + (seen.size() == 1 ? "character" : "characters") +
                 " for " + told);
}

std::string KeyNames(TSettingsKind kind)
{
    std::string names;
    for (const TSettingsKey& entry : SettingsKeys)
        if (entry.Kind == kind) {
            if (!names.empty())
                names += ", ";
            names += entry.Key;
        }
    return names;
}

} // namespace

TRecordOptions RecordOptionsOf(std::string_view command, const TArguments& arguments)
{
    TRecordOptions options;
    const std::vector<std::string>& operands = arguments.Operands();
    if (operands.size() > 1)
        throw TUsageError(std::string(command) + ": only one settings file can be given");
    if (!operands.empty())
        options.SettingsFile = operands.front();
    for (const std::string& text : arguments.Values(SetOption))
        options.Sets.push_back(SplitAssignment("--set", text));
    for (const std::string& text : arguments.Values(TextOption))
        options.Texts.push_back(SplitAssignment("--text", text));
    return options;
}

const TExporter& OutputFormat(const TArguments& arguments, const std::string& path, const TExporter& fallback)
{
    // A format named outright beats the path's, and an unknown name is an error rather than a
    // reason to use the fallback.
    if (const std::optional<std::string> name = arguments.Value(FormatOption)) {
        if (const TExporter* named = FindExporter(*name))
            return *named;
        throw TUsageError("--format: unknown format \"" + *name + "\" (" + ExporterNames(", ") + ")");
    }
    return IsStandardStream(path) ? fallback : ExporterForPath(path, fallback);
}

const TExporter& TextFormat(const TArguments& arguments, const TStreams& streams, const std::string& path)
{
    // UTF-8 is only the fallback for text shown on a terminal; --format still wins. Sent to a file
    // or pipe, the same command falls back to NfoExporter.
    return OutputFormat(arguments, path, streams.OutIsTerminal && WritesToStandardOutput(path) ? Utf8Exporter : NfoExporter);
}

TExportOptions ExportOptionsOf(const TArguments& arguments)
{
    TExportOptions options;
    if (const std::optional<std::string> scale = arguments.Value(ScaleOption)) {
        // Compared as whole strings, so "02" and "+2" are refused. This also guarantees the single
        // digit that the subtraction below relies on: '3' - '0' is 3.
        if (*scale != "1" && *scale != "2" && *scale != "3" && *scale != "4")
            throw TUsageError("--scale must be 1, 2, 3 or 4");
        options.Scale = (*scale)[0] - '0';
    }
    if (const std::optional<std::string> rows = arguments.Value(PageRowsOption)) {
        int value = -1;
        const auto [end, error] = std::from_chars(rows->data(), rows->data() + rows->size(), value);
        // Each test catches something different: `error` an empty, non-numeric or overflowing
        // text, `end` trailing characters ("12x" parses as 12 but stops at the x), and `value < 0`
        // a well-formed "-1".
        if (error != std::errc() || end != rows->data() + rows->size() || value < 0)
            throw TUsageError("--page-rows must be a whole number, 0 or more");
        options.PageRows = value;
    }
    return options;
}

void TStreams::Warn(std::string_view message)
{
    Err << "plakarto-cli: warning: " << Shown(message) << '\n';
}

void TStreams::Error(std::string_view message)
{
    Err << "plakarto-cli: " << Shown(message) << '\n';
}

// Makes text fit to print in a message: valid UTF-8 is copied, while control characters and
// malformed bytes become \xNN. A newline in a file name appears as \x0A, so it cannot break the
// message into two lines.
std::string Shown(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    const auto escape = [&shown](unsigned char byte) {
        constexpr char Hex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += Hex[byte >> 4];
        shown += Hex[byte & 15];
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const std::optional<char32_t> ch = NextUtf8(text, pos);
        if (!ch) {
            escape(static_cast<unsigned char>(text[at]));
            // Steps exactly one byte past the start of the bad sequence, wherever NextUtf8 left
            // `pos`. The loop thus always advances, and a valid character right after the bad byte
            // is still decoded.
            pos = at + 1;
        } else if (*ch < 0x20 || (*ch >= 0x7F && *ch < 0xA0)) {
            // Every byte of the character is escaped, not its code point: U+009B is stored as C2
            // 9B and shown as \xC2\x9B.
            for (std::size_t k = at; k < pos; ++k)
                escape(static_cast<unsigned char>(text[k]));
        } else {
            shown.append(text.substr(at, pos - at));
        }
    }
    return shown;
}

// Layers the record: settings file first, then each --set, then each --text, so later entries act
// on what earlier ones left. Without a settings file it starts from a default TNfoProject.
// `storedPicture` may be null.
TNfoProject BuildRecord(const TRecordOptions& options, TStreams& streams, std::string* storedPicture)
{
    TNfoProject project;
    std::string missingPicture;
    std::string stored;
    // IsStandardStream also accepts an empty path, which here means no settings file was given;
    // the second test leaves only "-" to read from standard input.
    if (IsStandardStream(options.SettingsFile) && !options.SettingsFile.empty()) {
        const std::optional<std::string> bytes = ReadInputAtMost(streams, SettingsFileLimit.Bytes);
        if (!bytes)
            RefuseInputTooLarge("standard input", SettingsFileLimit);
        project = ReadSettingsBytes(*bytes, "standard input", ".", &missingPicture, &stored);
    } else if (!options.SettingsFile.empty()) {
        project = ReadSettingsFile(options.SettingsFile, &missingPicture, &stored);
    }
    // Must be taken before the --set entries are applied, since the checks below compare against
    // it to see whether the picture is still the settings file's.
    const std::string loaded = project.TitlePictureFile; // found beside the settings file
    project.ApplyFillRule();

    for (const auto& [key, value] : options.Sets) {
        const TSettingsKey* entry = FindSettingsKey(key);
        // Multi-line keys are refused here and one-line keys in the --text loop, so each key has
        // one option that enters it.
        if (!entry || entry->Kind == TSettingsKind::Lines)
            throw TUsageError("--set: unknown key \"" + key + "\"" + NearestKeyHint(key, TKeyKinds::OneLine));
        Enter(project, *entry, value, "--set " + std::string(entry->Key), streams);
    }
    for (const auto& [key, fileName] : options.Texts) {
        const TSettingsKey* entry = FindSettingsKey(key);
        if (!entry || entry->Kind != TSettingsKind::Lines) {
            const std::string hint = NearestKeyHint(key, TKeyKinds::Lines);
            throw TUsageError("--text: unknown key \"" + key + "\"" +
                              (hint.empty() ? " (" + KeyNames(TSettingsKind::Lines) + ")" : hint));
        }
        Enter(project, *entry, ReadTextFile(fileName), "\"" + fileName + "\"", streams);
    }
    // Only a title drawn from a picture looks for one.
    if (!missingPicture.empty() && !project.TitleIsText && project.TitlePictureFile == loaded) {
        // Also silences TCliComposeSink::PictureMissing, which would otherwise warn again about
        // the same picture.
        streams.PictureMissing = true;
        streams.Warn("the title picture \"" + missingPicture + "\" (Title-FileName) of the settings file was not found");
    }
    // A path given with --set is written as given.
    const bool pictureSet = std::any_of(options.Sets.begin(), options.Sets.end(),
        [](const auto& set) { return FindSettingsKey(set.first) == FindSettingsKey("Title-FileName"); });
    if (storedPicture)
        *storedPicture = pictureSet || project.TitlePictureFile != loaded ? std::string() : stored;
    return project;
}

void TCliComposeSink::PictureWarning(const std::string& path, const std::string& warning)
{
    FStreams.Warn("\"" + path + "\": " + warning);
}

void TCliComposeSink::SheetWarning(const std::string& warning)
{
    FStreams.Warn(warning);
}

void TCliComposeSink::PictureMissing(std::string_view /*windowMessage*/)
{
    // The settings file's missing picture has been named already.
    if (FStreams.PictureMissing)
        return;
    FStreams.PictureMissing = true;
    FStreams.Warn(FPicture.empty()
            ? "the title is a picture (Title-Text=0) but no picture file is named (Title-FileName); "
              "the sheet is written without its title"
            : "the title picture \"" + FPicture + "\" (Title-FileName) was not found; "
              "the sheet is written without its title");
}

bool IsStandardStream(const std::string& path)
{
    return path.empty() || path == "-";
}

bool WritesToStandardOutput(const std::string& path)
{
    return IsStandardStream(path) || IsStandardOutput(path);
}

// Gathers the paths that RefuseOutputOverInput checks. A "-" settings file stays "-", which that
// function resolves to standard input.
std::vector<std::string> InputsOf(const TRecordOptions& options, const TNfoProject& project)
{
    std::vector<std::string> inputs;
    if (!options.SettingsFile.empty())
        inputs.push_back(options.SettingsFile);
    for (const auto& text : options.Texts)
        inputs.push_back(text.second);
    // The art is the user's, in whatever mode the title is.
    if (!project.TitlePictureFile.empty())
        inputs.push_back(project.TitlePictureFile);
    return inputs;
}

void RefuseOutputOverInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
{
    // Files compared as files, not as spellings: a link, "./", a folder
    // reached two ways or a second hard link is the same file.
    std::map<TFileIdentity, const std::string*> read;
    // Descriptor 0 stands for "-", so a file redirected into standard input is recognised when -o
    // names it too. Inputs without an identity are skipped.
    for (const std::string& input : inputs)
        if (const auto identity = input == "-" ? IdentityOf(0) : IdentityOf(input))
            read.emplace(*identity, &input);
    std::map<TFileIdentity, const std::string*> written;
    for (const std::string& output : outputs) {
        // Only a file would be replaced; a terminal or pipe may be both.
        if (WritesToStandardOutput(output))
            continue;
        const std::optional<TFileIdentity> identity = IdentityOf(output);
        if (!identity)
            continue;
        if (const auto input = read.find(*identity); input != read.end())
            throw TUsageError("the output \"" + output + "\" is also an input (" +
                              (*input->second == "-" ? std::string("standard input") : "\"" + *input->second + "\"") +
                              "); nothing was written");
        // emplace keeps the existing entry when the identity is already there, so `other` is the
        // earlier output and the message can name both.
        if (const auto [other, added] = written.emplace(*identity, &output); !added)
            throw TUsageError("the outputs \"" + *other->second + "\" and \"" + output +
                              "\" are one file; nothing was written");
    }
}

void RefuseBinaryOnTerminal(const TStreams& streams, const std::string& path, const TExporter& exporter)
{
    if (exporter.Binary && streams.OutIsTerminal && WritesToStandardOutput(path))
        throw TUsageError("the " + std::string(exporter.Name) +
                          " format is binary and standard output is a terminal: name a file with -o FILE, "
                          "or send it to a pipe");
}

void WriteOutput(TStreams& streams, const std::string& path, std::string_view bytes)
{
    if (!WritesToStandardOutput(path)) {
        for (const std::string& warning : WriteFileAtomically(path, bytes).Warnings)
            streams.Warn(warning);
        return;
    }
    streams.Out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the stream is tested, so a failure while emptying the buffer is reported here
    // instead of after a successful exit status.
    streams.Out.flush();
    if (!streams.Out)
        throw TFileError("Cannot write to standard output");
}

std::optional<std::string> ReadInputAtMost(TStreams& streams, std::size_t limit)
{
    std::string bytes;
    char buffer[65536];
    // The last block is usually short, which makes read() fail although bytes arrived; gcount()
    // keeps that block from being lost.
    while (streams.In.read(buffer, sizeof buffer) || streams.In.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(streams.In.gcount()));
        // Tested after each block, so input of exactly `limit` bytes passes and at most one block
        // beyond it is held before giving up.
        if (bytes.size() > limit)
            return std::nullopt;
    }
    // End of input sets the eof and fail bits in normal use, so only bad() means a read error.
    if (streams.In.bad())
        throw TFileError("Cannot read standard input");
    return bytes;
}

} // namespace nfo::cli
