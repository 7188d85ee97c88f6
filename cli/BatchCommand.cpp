#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "files/BatchRows.h"
#include "files/ComposeSheet.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/NfoExporter.h"
#include "files/SettingsFile.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <semaphore>
#include <set>
#include <thread>

namespace nfo::cli {

namespace {

constexpr TOption SheetPatternOption{"-o", "", "PATTERN",
    "Where each row's sheet goes: {KEY} stands for the row's value of a settings key, as --set names it "
    "(out/{Release-ProgramName}-{Release-Version}.NFO)."};
constexpr TOption DizPatternOption{"", "--diz", "PATTERN", "Where each row's FILE_ID.DIZ goes, named as -o names."};
constexpr TOption JobsOption{"-j", "--jobs", "N",
    "Composes N rows at a time (without it, as many as there are cores), with up to 8N files being written."};

constexpr const TOption* Options[] = {&SheetPatternOption, &DizPatternOption, &FormatOption, &ScaleOption,
                                      &JobsOption};

// One file to write for every row: a sheet or a DIZ.
struct TOutputKind {
    std::string Pattern;
    const TExporter* Exporter;
    bool Diz;
};

// A row made ready: its record and the names of its files, or why it failed.
struct TJob {
    TNfoProject Project;
    std::vector<std::string> Paths; // one per output kind
    std::string Error;
};

class TRowSink : public TComposeSink {
public:
    void PictureWarning(const std::string& path, const std::string& warning) override
    {
        Warnings.push_back("\"" + path + "\": " + warning);
    }
    void PictureMissing(std::string_view) override { Missing = true; }

    std::vector<std::string> Warnings;
    bool Missing = false;
};

unsigned JobsOf(const TArguments& arguments)
{
    const std::optional<std::string> text = arguments.Value(JobsOption);
    if (!text)
        return std::max(1U, std::thread::hardware_concurrency());
    unsigned jobs = 0;
    for (char c : *text) {
        if (c < '0' || c > '9' || jobs > 1000)
            throw TUsageError("--jobs takes a number from 1 to 1000");
        jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    }
    if (jobs < 1 || jobs > 1000)
        throw TUsageError("--jobs takes a number from 1 to 1000");
    return jobs;
}

// Files being written for each row composed at a time. A write waits on the
// disk (each is flushed before it is renamed); with many in flight the file
// system commits them together.
constexpr unsigned WritesPerJob = 8;

// One of the composing slots, held for a scope.
class TSlot {
public:
    explicit TSlot(std::counting_semaphore<>& slots) : FSlots(slots) { FSlots.acquire(); }
    ~TSlot() { FSlots.release(); }
    TSlot(const TSlot&) = delete;
    TSlot& operator=(const TSlot&) = delete;

private:
    std::counting_semaphore<>& FSlots;
};

// Composes one row, holding one of the composing slots, then writes its files;
// the warnings of its picture go to `warnings`.
void RunJob(TJob& job, const std::vector<TOutputKind>& kinds, const TExportOptions& options,
            std::counting_semaphore<>& composing, std::vector<std::string>& warnings)
{
    try {
        std::vector<std::string> files;
        {
            const TSlot slot(composing);
            for (const TOutputKind& kind : kinds) {
                std::string bytes;
                if (kind.Diz) {
                    bytes = ComposeDizFile(job.Project);
                } else {
                    TRowSink sink;
                    TNfoDocument doc;
                    ComposeSheet(doc, job.Project, sink);
                    warnings.insert(warnings.end(), sink.Warnings.begin(), sink.Warnings.end());
                    if (sink.Missing) {
                        job.Error = job.Project.TitlePictureFile.empty()
                                        ? "the title is a picture and no picture file is named"
                                        : "the title picture \"" + job.Project.TitlePictureFile + "\" is missing";
                        return;
                    }
                    bytes = kind.Exporter->DrawsPicture ? doc.PreviewCopy() : doc.TakeText();
                }
                files.push_back(kind.Exporter->Encode(std::move(bytes), options));
            }
        }
        for (std::size_t k = 0; k < kinds.size(); ++k)
            for (std::string& warning : WriteFileAtomically(job.Paths[k], files[k]).Warnings)
                warnings.push_back(std::move(warning));
    } catch (const std::exception& e) {
        job.Error = e.what();
    }
}

int Run(const TArguments& arguments, TStreams& streams)
{
    const std::vector<std::string>& operands = arguments.Operands();
    if (operands.size() != 2)
        throw TUsageError("batch needs a settings file and a rows file");
    const std::string& rowsName = operands[1];
    std::vector<TOutputKind> kinds;
    for (const TOption* option : {&SheetPatternOption, &DizPatternOption})
        if (const std::optional<std::string> pattern = arguments.Value(*option))
            kinds.push_back({*pattern, &OutputFormat(arguments, *pattern, NfoExporter), option == &DizPatternOption});
    if (kinds.empty())
        throw TUsageError("batch needs -o PATTERN, --diz PATTERN or both");
    const TExportOptions exportOptions = ExportOptionsOf(arguments);
    const unsigned jobCount = JobsOf(arguments);
    std::vector<const TSettingsKey*> patternKeys;
    for (const TOutputKind& kind : kinds)
        for (const TSettingsKey* entry : PatternKeys(kind.Pattern))
            if (std::ranges::find(patternKeys, entry) == patternKeys.end())
                patternKeys.push_back(entry);

    TRecordOptions templateOptions;
    templateOptions.SettingsFile = operands[0];
    const TNfoProject base = BuildRecord(templateOptions, streams);
    const std::vector<TBatchRow> rows = ReadBatchRows(rowsName);
    if (rows.empty())
        throw TBatchRowsError(rowsName + ": there are no rows");

    // Refused before anything is written: a row that cannot be named, and two
    // rows that name the same file.
    std::vector<TJob> jobs(rows.size());
    std::map<std::string, int> lineOfPath;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TBatchRow& row = rows[r];
        const std::string where = rowsName + ":" + std::to_string(row.Line) + ": ";
        TJob& job = jobs[r];
        job.Error = row.Error;
        if (!job.Error.empty())
            continue;
        for (const TSettingsKey* entry : patternKeys) {
            const std::string* value = row.ValueOf(*entry);
            if (!value || value->empty())
                throw TBatchRowsError(where + "the row gives no " + std::string(entry->Key) +
                                      ", which the output pattern names");
        }
        job.Project = base;
        ApplyBatchRow(job.Project, row);
        for (const TOutputKind& kind : kinds) {
            std::string path;
            try {
                path = ExpandPattern(kind.Pattern, job.Project);
            } catch (const TBatchRowsError& e) {
                throw TBatchRowsError(where + e.what());
            }
            const std::string key = std::filesystem::path(path).lexically_normal().string();
            if (const auto [it, added] = lineOfPath.emplace(key, row.Line); !added)
                throw TBatchRowsError(where + "\"" + path + "\" is also the output of line " +
                                      std::to_string(it->second));
            job.Paths.push_back(std::move(path));
        }
    }
    std::vector<std::string> outputs;
    for (const auto& [path, line] : lineOfPath)
        outputs.push_back(path);
    RefuseOutputOverInput(outputs, {operands[0], rowsName});
    std::set<std::filesystem::path> folders;
    for (const TJob& job : jobs)
        for (const std::string& path : job.Paths)
            folders.insert(std::filesystem::path(path).parent_path());
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
            throw TFileError("Cannot create the folder \"" + folder.string() + "\": " + error.message());
    }

    // The composer is pure and the fonts are shared safely, so rows go to
    // threads as they come free; --jobs of them compose at a time.
    std::counting_semaphore<> composing(jobCount);
    const bool showProgress = &streams.Err == &std::cerr && isatty(STDERR_FILENO);
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> finished = 0;
    std::mutex mutex;
    std::set<std::string> warnings;
    const auto work = [&] {
        std::vector<std::string> rowWarnings;
        for (std::size_t r = next++; r < jobs.size(); r = next++) {
            if (jobs[r].Error.empty())
                RunJob(jobs[r], kinds, exportOptions, composing, rowWarnings);
            const std::size_t done = ++finished;
            if (rowWarnings.empty() && !(showProgress && (done % 64 == 0 || done == jobs.size())))
                continue;
            const std::lock_guard lock(mutex);
            warnings.insert(rowWarnings.begin(), rowWarnings.end());
            rowWarnings.clear();
            if (showProgress)
                streams.Err << "\rbatch: " << done << " of " << jobs.size() << " rows" << std::flush;
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < std::min<std::size_t>(std::size_t{jobCount} * WritesPerJob, jobs.size()); ++k)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (showProgress)
        streams.Err << '\n';

    for (const std::string& warning : warnings)
        streams.Warn(warning);
    std::size_t failed = 0;
    for (std::size_t r = 0; r < jobs.size(); ++r)
        if (!jobs[r].Error.empty()) {
            ++failed;
            streams.Err << rowsName << ':' << rows[r].Line << ": " << jobs[r].Error << '\n';
        }
    if (failed == 0)
        return ExitOk;
    return failed == jobs.size() ? ExitError : ExitWarning;
}

} // namespace

extern const TCommand BatchCommand{
    "batch",
    "SETTINGS ROWS -o PATTERN [--diz PATTERN] [-f FORMAT] [--scale N] [-j N]",
    "Composes a sheet, a FILE_ID.DIZ or both for every row of ROWS, each row setting keys of the settings file "
    "as --set and --text do. ROWS is CSV with a header row of settings keys, or JSON Lines: one object of keys per "
    "line. Nothing is written when a key is unknown, a row cannot be named or two rows name the same file; a row "
    "that fails later is told as ROWS:LINE: and the others are still written. Exit status 0 when every row is "
    "written, 1 when some failed, 2 when none could be.",
    Options,
    Run,
};

} // namespace nfo::cli
