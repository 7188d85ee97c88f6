#include "cli/CliSupport.h"

#include "files/FileIo.h"
#include "core/NfoDocument.h"
#include "files/SettingsFile.h"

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

const std::string& OptionValue(const std::vector<std::string>& args, std::size_t& i)
{
    if (i + 1 >= args.size())
        throw TUsageError(args[i] + " needs an argument");
    return args[++i];
}

bool TakeRecordOption(const std::vector<std::string>& args, std::size_t& i, TRecordOptions& options)
{
    const std::string& arg = args[i];
    if (arg == "--set") {
        options.Sets.push_back(SplitAssignment(arg, OptionValue(args, i)));
        return true;
    }
    if (arg == "--text") {
        options.Texts.push_back(SplitAssignment(arg, OptionValue(args, i)));
        return true;
    }
    return false;
}

int ParseScale(const std::string& text)
{
    if (text == "1" || text == "2" || text == "3" || text == "4")
        return text[0] - '0';
    throw TUsageError("--scale must be 1, 2, 3 or 4");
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
