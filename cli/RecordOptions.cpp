/*
 * Turns the arguments into a record in layers: the settings file or the initial record, the fill
 * rule, then --set, then --text. RecordOptionsOf checks only the form of the arguments and opens
 * no file; BuildRecord reads the files and looks up the keys. InputsOf then lists what was read,
 * for the check against the outputs. BuildRecord and the sink share the PictureMissing flag of the
 * streams, so that a missing picture is told once.
 */
#include "cli/RecordOptions.h"

#include "cli/UsageError.h"
#include "files/BoundedRead.h"
#include "files/FileError.h"
#include "files/SettingsFile.h"

#include <algorithm>

namespace nfo::cli {

namespace {

// Splits at the first equals sign, so "A=b=c" gives the key "A" and the value "b=c". "A=" gives an
// empty value, while "=x" and a text without the sign are refused. Whether the key exists is
// checked later, in BuildRecord.
std::pair<std::string, std::string> SplitAssignment(const std::string& option, const std::string& text)
{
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
    // The error is looked at before the changes, so a refused value ends the run without a warning
    // about look-alikes.
    std::vector<TTextChange> changes;
    if (const std::string error = EnterSettingsValue(project, entry, text, &changes); !error.empty())
        throw TUsageError(source + ": " + error);
    if (changes.empty())
        return;
    streams.Warn(source + ": written with look-alikes for what code page 437 lacks: " + DescribeChanges(changes));
}

// Joins the keys of one kind in the order of the table, for the message about an unknown --text
// key.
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
    // The order of the command line is kept, and BuildRecord enters the values in that order.
    for (const std::string& text : arguments.Values(SetOption))
        options.Sets.push_back(SplitAssignment("--set", text));
    for (const std::string& text : arguments.Values(TextOption))
        options.Texts.push_back(SplitAssignment("--text", text));
    return options;
}

TNfoProject BuildRecord(const TRecordOptions& options, TStreams& streams, std::string* storedPicture)
{
    TNfoProject project;
    std::string missingPicture;
    std::string stored;
    // An empty path also counts as a standard stream, but here it means that no settings file was
    // given, so it is ruled out to keep the initial record.
    if (IsStandardStream(options.SettingsFile) && !options.SettingsFile.empty()) {
        // No value means the input went over the limit. The code after the check reads *bytes, so
        // it relies on the refusal not returning.
        const std::optional<std::string> bytes = ReadInputAtMost(streams, SettingsFileLimit.Bytes);
        if (!bytes)
            RefuseInputTooLarge("standard input", SettingsFileLimit);
        project = ReadSettingsBytes(*bytes, "standard input", ".", &missingPicture, &stored);
    } else if (!options.SettingsFile.empty()) {
        project = ReadSettingsFile(options.SettingsFile, &missingPicture, &stored);
    }
    // Kept from before the overrides, to tell below whether the record still names the picture of
    // the settings file.
    const std::string loaded = project.TitlePictureFile; // found beside the settings file
    // Runs before the options are entered, so the values of --set and --text are not put through
    // the rule.
    project.ApplyFillRule();

    for (const auto& [key, value] : options.Sets) {
        const TSettingsKey* entry = FindSettingsKey(key);
        // A multi-line key is refused like an unknown one, and the hint looks among one-line keys
        // only.
        if (!entry || entry->Kind == TSettingsKind::Lines)
            throw TUsageError("--set: unknown key \"" + key + "\"" + NearestKeyHint(key, TKeyKinds::OneLine));
        Enter(project, *entry, value, "--set " + std::string(entry->Key), streams);
    }
    for (const auto& [key, fileName] : options.Texts) {
        const TSettingsKey* entry = FindSettingsKey(key);
        if (!entry || entry->Kind != TSettingsKind::Lines) {
            const std::string hint = NearestKeyHint(key, TKeyKinds::Lines);
            // Without a near match the message lists all the multi-line keys instead.
            throw TUsageError("--text: unknown key \"" + key + "\"" +
                              (hint.empty() ? " (" + KeyNames(TSettingsKind::Lines) + ")" : hint));
        }
        Enter(project, *entry, ReadTextFile(fileName), "\"" + fileName + "\"", streams);
    }
    // Only a title drawn from a picture looks for one.
    if (!missingPicture.empty() && !project.TitleIsText && project.TitlePictureFile == loaded) {
        // Also keeps TCliComposeSink from naming the picture a second time.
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

// Must follow BuildRecord with the same options, since the picture path comes from the finished
// record. The "-" of standard input is passed on as it is, and RefuseOutputOverInput knows it.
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
    // Set before the warning goes out; it stops a second message and makes the compose command end
    // with the warning status.
    FStreams.PictureMissing = true;
    FStreams.Warn(FPicture.empty()
            ? "the title is a picture (Title-Text=0) but no picture file is named (Title-FileName); "
              "the sheet is written without its title"
            : "the title picture \"" + FPicture + "\" (Title-FileName) was not found; "
              "the sheet is written without its title");
}

} // namespace nfo::cli
