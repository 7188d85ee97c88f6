#include "cli/CliSupport.h"

#include "files/FileIo.h"
#include "core/NfoDocument.h"
#include "files/SettingsFile.h"

#include <charconv>
#include <istream>
#include <ostream>

namespace nfo::cli {

namespace {

std::pair<std::string, std::string> SplitAssignment(const std::string& option, const std::string& text)
{
    std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw TUsageError(option + " needs KEY=VALUE, got \"" + text + "\"");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

std::string TextFromFileLines(const std::string& fileName)
{
    std::string text = NormaliseLineBreaks(ReadWholeFile(fileName, TextFileLimit));
    if (!text.empty() && !text.ends_with("\r\n"))
        text += "\r\n";
    return text;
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
    if (const std::optional<std::string> name = arguments.Value(FormatOption)) {
        if (const TExporter* named = FindExporter(*name))
            return *named;
        throw TUsageError("--format: unknown format \"" + *name + "\" (" + ExporterNames(", ") + ")");
    }
    if (!IsStandardStream(path))
        if (const TExporter* byExtension = ExporterForPath(path))
            return *byExtension;
    return fallback;
}

TExportOptions ExportOptionsOf(const TArguments& arguments)
{
    TExportOptions options;
    if (const std::optional<std::string> scale = arguments.Value(ScaleOption)) {
        if (*scale != "1" && *scale != "2" && *scale != "3" && *scale != "4")
            throw TUsageError("--scale must be 1, 2, 3 or 4");
        options.Scale = (*scale)[0] - '0';
    }
    if (const std::optional<std::string> rows = arguments.Value(PageRowsOption)) {
        int value = -1;
        const auto [end, error] = std::from_chars(rows->data(), rows->data() + rows->size(), value);
        if (error != std::errc() || end != rows->data() + rows->size() || value < 0)
            throw TUsageError("--page-rows must be a whole number, 0 or more");
        options.PageRows = value;
    }
    return options;
}

void TStreams::Warn(std::string_view message)
{
    Err << "plakarto-cli: warning: " << message << '\n';
}

TNfoProject BuildRecord(const TRecordOptions& options, TStreams& streams)
{
    TNfoProject project;
    std::string missingPicture;
    if (IsStandardStream(options.SettingsFile) && !options.SettingsFile.empty()) {
        const std::optional<std::string> bytes = ReadInputAtMost(streams, SettingsFileLimit.Bytes);
        if (!bytes)
            RefuseInputTooLarge("standard input", SettingsFileLimit);
        project = ReadSettingsBytes(*bytes, "standard input", ".", &missingPicture);
    } else if (!options.SettingsFile.empty()) {
        project = ReadSettingsFile(options.SettingsFile, &missingPicture);
    }
    if (!missingPicture.empty()) {
        streams.PictureMissing = true;
        streams.Warn("the title picture \"" + missingPicture + "\" of the settings file was not found; its path is left empty");
    }
    project.ApplyFillRule();

    for (const auto& [key, value] : options.Sets) {
        // One line per value: a break would end the entry in a settings file.
        if (value.find_first_of("\r\n") != std::string::npos)
            throw TUsageError("--set " + key + ": the value must be one line");
        if (!SetSettingsValue(project, key, value))
            throw TUsageError("--set: unknown key \"" + key + "\"");
    }
    for (const auto& [key, fileName] : options.Texts) {
        const TSettingsKey* entry = FindSettingsKey(key);
        if (!entry || entry->Kind != TSettingsKind::Lines)
            throw TUsageError("--text: unknown key \"" + key + "\" (" + KeyNames(TSettingsKind::Lines) + ")");
        project.*(entry->Text) = TextFromFileLines(fileName);
    }
    return project;
}

void TCliComposeSink::PictureWarning(const std::string& path, const std::string& warning)
{
    FStreams.Warn("\"" + path + "\": " + warning);
}

void TCliComposeSink::PictureMissing(std::string_view message)
{
    FStreams.PictureMissing = true;
    FStreams.Err << message << '\n';
}

bool IsStandardStream(const std::string& path)
{
    return path.empty() || path == "-";
}

void WriteOutput(TStreams& streams, const std::string& path, std::string_view bytes)
{
    if (!IsStandardStream(path)) {
        WriteFileAtomically(path, bytes);
        return;
    }
    streams.Out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    streams.Out.flush();
    if (!streams.Out)
        throw TFileError("Cannot write to standard output");
}

std::optional<std::string> ReadInputAtMost(TStreams& streams, std::size_t limit)
{
    std::string bytes;
    char buffer[65536];
    while (streams.In.read(buffer, sizeof buffer) || streams.In.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(streams.In.gcount()));
        if (bytes.size() > limit)
            return std::nullopt;
    }
    if (streams.In.bad())
        throw TFileError("Cannot read standard input");
    return bytes;
}

} // namespace nfo::cli
