/*
 * Picks the format of an output, refuses outputs that must not be written, and writes the bytes.
 * The two refusals have to run before WriteOutput, which replaces an existing file.
 * WritesToStandardOutput is the common test of the terminal default, the refusals and the writing,
 * so that they agree on which paths mean standard output.
 */
#include "cli/Outputs.h"

#include "cli/UsageError.h"
#include "core/ConsoleRenderer.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "files/NfoExporter.h"
#include "files/ReplaceFile.h"
#include "files/Utf8Exporter.h"

#include <limits>
#include <map>
#include <ostream>

namespace nfo::cli {

const TExporter& OutputFormat(const TArguments& arguments, const std::string& path, const TExporter& fallback)
{
    // A named format wins over the extension, and an unknown name is an error, not a reason to
    // fall back.
    if (const std::optional<std::string> name = arguments.Value(FormatOption)) {
        if (const TExporter* named = FindExporter(*name))
            return *named;
        throw TUsageError("--format: unknown format \"" + *name + "\" (" + ExporterNames(", ") + ")");
    }
    // An empty path or "-" has no extension to go by.
    return IsStandardStream(path) ? fallback : ExporterForPath(path, fallback);
}

const TExporter& TextFormat(const TArguments& arguments, const TStreams& streams, const std::string& path)
{
    // The terminal only changes the fallback; --format or a known extension still decides first.
    return OutputFormat(arguments, path, streams.OutIsTerminal && WritesToStandardOutput(path) ? Utf8Exporter : NfoExporter);
}

TExportOptions ExportOptionsOf(const TArguments& arguments)
{
    // An option that is not given leaves its member at the default of TExportOptions.
    TExportOptions options;
    if (const std::optional<std::string> scale = arguments.Value(ScaleOption))
        options.Scale = WholeNumber(ScaleOption, *scale, 1, ConsoleMaxScale);
    // 0 is allowed, as it asks for a single page; the only upper bound checked here is that of
    // int.
    if (const std::optional<std::string> rows = arguments.Value(PageRowsOption))
        options.PageRows = WholeNumber(PageRowsOption, *rows, 0, std::numeric_limits<int>::max());
    return options;
}

bool WritesToStandardOutput(const std::string& path)
{
    return IsStandardStream(path) || IsStandardOutput(path);
}

void RefuseOutputOverInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
{
    std::vector<TOutputFile> files;
    for (const std::string& output : outputs) {
        const bool standardOutput = WritesToStandardOutput(output);
        // Standard output gets no identity, as it is never compared. The entries view the strings
        // in `outputs`, which outlive the call below.
        files.push_back({output, standardOutput ? std::nullopt : IdentityOf(output), standardOutput});
    }
    RefuseOutputOverInput(files, inputs);
}

void RefuseOutputOverInput(const std::vector<TOutputFile>& outputs, const std::vector<std::string>& inputs)
{
    // Files compared as files, not as spellings: a link, "./", a folder
    // reached two ways or a second hard link is the same file.
    std::map<TFileIdentity, const std::string*> read;
    // For "-" the identity is that of descriptor 0, so a file redirected into standard input is
    // recognised when it is also named as the output. Inputs without an identity are left out, and
    // of two names for one input the first is kept for the message.
    for (const std::string& input : inputs)
        if (const auto identity = input == "-" ? IdentityOf(0) : IdentityOf(input))
            read.emplace(*identity, &input);
    std::map<TFileIdentity, std::string_view> written;
    for (const TOutputFile& output : outputs) {
        // Only a file would be replaced; a terminal or pipe may be both.
        if (output.StandardOutput || !output.Identity)
            continue;
        const std::string path(output.Path);
        if (const auto input = read.find(*output.Identity); input != read.end())
            throw TUsageError("the output \"" + path + "\" is also an input (" +
                              (*input->second == "-" ? std::string("standard input") : "\"" + *input->second + "\"") +
                              "); nothing was written");
        // emplace does not replace an entry, so when nothing was added `other` is the earlier
        // output with the same identity.
        if (const auto [other, added] = written.emplace(*output.Identity, output.Path); !added)
            throw TUsageError("the outputs \"" + std::string(other->second) + "\" and \"" + path +
                              "\" are one file; nothing was written");
    }
}

void RefuseBinaryOnTerminal(const TStreams& streams, const std::string& path, const TExporter& exporter)
{
    // All three must hold: a binary format may still go to a pipe or a redirected file.
    if (exporter.Binary && streams.OutIsTerminal && WritesToStandardOutput(path))
        throw TUsageError("the " + std::string(exporter.Name) +
                          " format is binary and standard output is a terminal: name a file with -o FILE, "
                          "or send it to a pipe");
}

void WriteOutput(TStreams& streams, const std::string& path, std::string_view bytes)
{
    WriteOutput(streams, path, detail::HeldBytes(bytes));
}

void WriteOutput(TStreams& streams, const std::string& path, const TByteSource& bytes)
{
    if (!WritesToStandardOutput(path)) {
        for (const std::string& warning : WriteFileAtomically(path, bytes).Warnings)
            streams.Warn(warning);
        return;
    }
    // A stream that has failed ignores later writes, and the flush brings out errors of bytes
    // still buffered, so the one check after it covers every piece.
    bytes([&streams](std::string_view piece) { streams.Out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
    streams.Out.flush();
    if (!streams.Out)
        throw TFileError("Cannot write to standard output");
}

} // namespace nfo::cli
