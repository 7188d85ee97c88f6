#include "CliSupport.h"

#include "FileIo.h"
#include "NfoDocument.h"
#include "Profile.h"
#include "SettingsFile.h"

#include <cstdio>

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
    std::string text = NormaliseLineBreaks(ReadWholeFile(fileName));
    if (!text.empty() && !text.ends_with("\r\n"))
        text += "\r\n";
    return text;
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

TNfoProject BuildRecord(const TRecordOptions& options)
{
    TNfoProject project;
    if (!options.SettingsFile.empty())
        project = ReadSettingsFile(options.SettingsFile);
    project.ApplyFillRule();

    for (const auto& [key, value] : options.Sets) {
        // One line per value: a break would end the entry in a settings file.
        if (value.find_first_of("\r\n") != std::string::npos)
            throw TUsageError("--set " + key + ": the value must be one line");
        if (!SetSettingsValue(project, key, value))
            throw TUsageError("--set: unknown key \"" + key + "\"");
    }
    for (const auto& [key, fileName] : options.Texts) {
        const std::string lower = LowerAscii(key) + " (";
        const TSettingsTextKey* found = nullptr;
        for (const TSettingsTextKey& textKey : TextKeys)
            if (LowerAscii(textKey.Prefix) == lower)
                found = &textKey;
        if (!found)
            throw TUsageError("--text: unknown key \"" + key +
                              "\" (Information-Text, Install-Text, Greethings-Text or Title-CustomText)");
        project.*(found->Field) = TextFromFileLines(fileName);
    }
    return project;
}

void WriteOutput(const std::string& out, std::string_view bytes)
{
    if (!out.empty() && out != "-") {
        WriteFileAtomically(out, bytes);
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        throw TFileError("Cannot write to standard output");
}

} // namespace nfo::cli
