#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "files/BatchRows.h"
#include "files/ComposeSheet.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/NfoExporter.h"
#include "files/SettingsFile.h"
#include "files/SheetFacts.h"
#include "files/TemporaryFiles.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace nfo::cli {

namespace {

constexpr TOption SheetPatternOption{"-o", "", "PATTERN",
    "Where each row's sheet goes: {KEY} stands for the row's value of a settings key, as --set names it "
    "(out/{Release-ProgramName}-{Release-Version}.NFO)."};
constexpr TOption DizPatternOption{"", "--diz", "PATTERN", "Where each row's FILE_ID.DIZ goes, named as -o names."};
// More threads than this gain nothing on any machine this runs on.
constexpr int MaxJobs = 1000;
constexpr TOption JobsOption{"-j", "--jobs", "N",
    "Composes and writes N rows at a time (without it, as many as there are cores)."};

constexpr const TOption* Options[] = {&SheetPatternOption, &DizPatternOption, &FormatOption, &ScaleOption,
                                      &JobsOption};

// One file to write for every row: a sheet or a DIZ.
struct TOutputKind {
    std::string Pattern;
    const TExporter* Exporter;
    bool Diz;
};

// One file of a row, as planned.
struct TRowFile {
    std::string Path;
    std::optional<TFileIdentity> Identity;
    bool StandardOutput = false;
};

// A row made ready: its record and its files (one per output kind), or why
// it failed; or why nothing may be written.
struct TJob {
    TNfoProject Project;
    std::vector<TRowFile> Files;
    std::string Error;
    std::exception_ptr Refusal; // after the files planned before it
};

class TRowSink : public TComposeSink {
public:
    void PictureWarning(const std::string& path, const std::string& warning) override
    {
        Warnings.push_back("\"" + path + "\": " + warning);
    }
    void PictureMissing(std::string_view) override { Missing = true; }
    void SheetWarning(const std::string& warning) override { Warnings.push_back(warning); }

    std::vector<std::string> Warnings;
    bool Missing = false;
};

unsigned JobsOf(const TArguments& arguments)
{
    const std::optional<std::string> text = arguments.Value(JobsOption);
    if (!text)
        return std::max(1U, std::thread::hardware_concurrency());
    return static_cast<unsigned>(WholeNumber(JobsOption, *text, 1, MaxJobs));
}

// The descriptors this process may still open, or nothing when there is no limit.
std::optional<std::size_t> FreeDescriptors()
{
    struct rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    std::size_t open = 3;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        open = 0;
        while (const dirent* entry = ::readdir(dir))
            open += entry->d_name[0] != '.';
        ::closedir(dir);
        open -= std::min<std::size_t>(open, 1); // the listing's own
    }
    const auto most = static_cast<std::size_t>(limit.rlim_cur);
    return most > open ? most - open : 0;
}

// How many threads write the rows, and how many rows each writes as one group.
struct TThreadPlan {
    std::size_t Threads = 1;
    std::size_t GroupRows = 1;
};

// A group's files are flushed to disk together: the larger the group, the
// fewer the flushes. Each file holds up to two descriptors until its group is
// named, so the threads and their groups are sized to the descriptors the
// process has free, across all threads: fewer threads rather than failed
// writes, so that what one thread can write, many can.
TThreadPlan PlanThreads(std::size_t rows, unsigned jobs, std::size_t filesPerRow)
{
    constexpr std::size_t Most = 256;
    // Held by a thread besides its group's files: a target looked up, a
    // picture read, a folder opened again when a target changed.
    constexpr std::size_t PerThread = 4;
    constexpr std::size_t Others = 8; // the program's own, fonts read, the standard streams' files
    const std::size_t perRow = filesPerRow * 2;
    TThreadPlan plan;
    plan.Threads = std::max<std::size_t>(1, std::min<std::size_t>(jobs, rows));
    const std::optional<std::size_t> free = FreeDescriptors();
    const std::size_t room = !free ? SIZE_MAX : *free > Others ? *free - Others : 0;
    if (free)
        plan.Threads = std::clamp<std::size_t>(room / (PerThread + perRow), 1, plan.Threads);
    plan.GroupRows = std::min(Most, (rows + plan.Threads - 1) / plan.Threads);
    if (free) {
        const std::size_t perThread = room / plan.Threads;
        plan.GroupRows = std::clamp<std::size_t>(perThread > PerThread ? (perThread - PerThread) / perRow : 0, 1,
                                                 plan.GroupRows);
    }
    return plan;
}

// The bytes of one row's files; the warnings of its picture go to `warnings`.
// Leaves the row's Error set and nothing to write when it cannot be composed.
std::vector<std::string> ComposeRow(TJob& job, const std::vector<TOutputKind>& kinds, const TExportOptions& options,
                                    std::vector<std::string>& warnings)
{
    std::vector<std::string> files;
    try {
        for (const TOutputKind& kind : kinds) {
            if (kind.Diz) {
                files.push_back(kind.Exporter->Encode(ComposeDizFile(job.Project), options));
                continue;
            }
            TRowSink sink;
            TNfoDocument doc;
            const TTitleArt art = ComposeSheet(doc, job.Project, sink);
            warnings.insert(warnings.end(), sink.Warnings.begin(), sink.Warnings.end());
            if (sink.Missing) {
                job.Error = job.Project.TitlePictureFile.empty()
                                ? "the title is a picture and no picture file is named"
                                : "the title picture \"" + job.Project.TitlePictureFile + "\" is missing";
                return {};
            }
            files.push_back(ExportSheet(*kind.Exporter, std::move(doc), SheetFactsFor(*kind.Exporter, job.Project, art),
                                        options));
        }
    } catch (const std::exception& e) {
        job.Error = e.what();
        return {};
    }
    return files;
}

// The files of a group of rows, composed and waiting to be written together.
struct TGroup {
    std::vector<std::vector<std::string>> Bytes; // each row's files
    std::vector<TFileWrite> Writes;
    std::vector<std::size_t> RowOf; // the row of each write
};

// Composes the rows from `first` to `end` into one group of files.
std::unique_ptr<TGroup> ComposeGroup(std::vector<TJob>& jobs, std::size_t first, std::size_t end,
                                     const std::vector<TOutputKind>& kinds, const TExportOptions& options,
                                     std::vector<std::string>& warnings)
{
    // On the heap, so that the writes' views of the bytes stay where they point.
    auto group = std::make_unique<TGroup>();
    group->Bytes.resize(end - first);
    for (std::size_t r = first; r < end; ++r) {
        if (!jobs[r].Error.empty())
            continue;
        std::vector<std::string>& bytes = group->Bytes[r - first];
        bytes = ComposeRow(jobs[r], kinds, options, warnings);
        jobs[r].Project = {}; // done with, freed on this thread
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            const TRowFile& file = jobs[r].Files[k];
            // A path that had nothing there was looked up by its folder and name: the file is new.
            group->Writes.push_back({file.Path, bytes[k], {}, {}, file.Identity && !file.Identity->Rest.empty()});
            group->RowOf.push_back(r);
        }
    }
    return group;
}

// Writes the files of `group` together; what failed is in their Error.
void WriteGroup(TGroup& group)
{
    try {
        WriteFilesAtomically(group.Writes);
    } catch (const std::exception& e) {
        for (TFileWrite& write : group.Writes)
            if (write.Error.empty())
                write.Error = e.what();
    }
}

// Each row of a written group takes the first error of its files; the
// warnings go to `warnings`.
void TellWritten(TGroup& group, std::vector<TJob>& jobs, std::vector<std::string>& warnings)
{
    for (std::size_t w = 0; w < group.Writes.size(); ++w) {
        std::string& error = jobs[group.RowOf[w]].Error;
        if (error.empty())
            error = group.Writes[w].Error;
        for (std::string& warning : group.Writes[w].Outcome.Warnings)
            warnings.push_back(std::move(warning));
    }
}

// One file to write for every row and option given: a sheet, a DIZ or both.
std::vector<TOutputKind> OutputKindsOf(const TArguments& arguments)
{
    std::vector<TOutputKind> kinds;
    for (const TOption* option : {&SheetPatternOption, &DizPatternOption})
        if (const std::optional<std::string> pattern = arguments.Value(*option))
            kinds.push_back({*pattern, &OutputFormat(arguments, *pattern, NfoExporter), option == &DizPatternOption});
    if (kinds.empty())
        throw TUsageError("batch needs -o PATTERN, --diz PATTERN or both");
    return kinds;
}

// The keys the patterns name, each once.
std::vector<const TSettingsKey*> PatternKeysOf(const std::vector<TOutputKind>& kinds)
{
    std::vector<const TSettingsKey*> keys;
    for (const TOutputKind& kind : kinds)
        for (const TSettingsKey* entry : PatternKeys(kind.Pattern))
            if (std::ranges::find(keys, entry) == keys.end())
                keys.push_back(entry);
    return keys;
}

// What the rows are planned against.
struct TPlanning {
    const TNfoProject& Base;
    const std::string& RowsName;
    const std::vector<TOutputKind>& Kinds;
    const std::vector<const TSettingsKey*>& PatternKeys;
};

std::string Where(const TPlanning& planning, const TBatchRow& row)
{
    return planning.RowsName + ":" + std::to_string(row.Line) + ": ";
}

// Makes `row` ready as `job`: its record and its files, each looked at once.
// What refuses the whole batch (a row that cannot be named) is kept in the
// job, to be told in the order of the rows.
void PlanRow(TJob& job, const TBatchRow& row, const TPlanning& planning, TIdentities& identities)
{
    try {
        for (const TSettingsKey* entry : planning.PatternKeys) {
            const std::string* value = row.ValueOf(*entry);
            if (!value || value->empty())
                throw TBatchRowsError(Where(planning, row) + "the row gives no " + std::string(entry->Key) +
                                      ", which the output pattern names");
        }
        job.Project = planning.Base;
        job.Error = ApplyBatchRow(job.Project, row);
        if (!job.Error.empty())
            return;
        for (const TOutputKind& kind : planning.Kinds) {
            TRowFile file;
            try {
                file.Path = ExpandPattern(kind.Pattern, job.Project);
            } catch (const TBatchRowsError& e) {
                throw TBatchRowsError(Where(planning, row) + e.what());
            }
            file.Identity = identities.Of(file.Path, &file.StandardOutput);
            file.StandardOutput = file.StandardOutput || IsStandardStream(file.Path);
            job.Files.push_back(std::move(file));
        }
    } catch (...) {
        job.Refusal = std::current_exception();
    }
}

// Runs `work` on `threads` threads, this one among them.
template <typename F>
void OnThreads(std::size_t threads, const F& work)
{
    std::vector<std::jthread> others;
    for (std::size_t k = 1; k < threads; ++k)
        others.emplace_back(work);
    work();
}

// Refuses, in the order of the rows, what planning found: a row that cannot
// be named, two rows that name the same file (under any names), an output
// that is an input; every picture a row reads is an input no row may write.
void RefuseUnwritable(const std::vector<TJob>& jobs, const std::vector<TBatchRow>& rows, const TPlanning& planning,
                      std::vector<std::string> inputs)
{
    std::map<TFileIdentity, int> lineOfFile;
    std::vector<TOutputFile> outputs;
    for (std::size_t r = 0; r < jobs.size(); ++r) {
        const TJob& job = jobs[r];
        for (const TRowFile& file : job.Files) {
            if (file.Identity)
                if (const auto [it, added] = lineOfFile.emplace(*file.Identity, rows[r].Line); !added)
                    throw TBatchRowsError(Where(planning, rows[r]) + "\"" + file.Path +
                                          "\" is also the output of line " + std::to_string(it->second));
            outputs.push_back({file.Path, file.Identity, file.StandardOutput});
        }
        if (job.Refusal)
            std::rethrow_exception(job.Refusal);
        const std::string& picture = job.Project.TitlePictureFile;
        if (job.Error.empty() && picture != planning.Base.TitlePictureFile && !picture.empty())
            inputs.push_back(picture);
    }
    std::ranges::sort(inputs);
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    RefuseOutputOverInput(outputs, inputs);
}

// Every row made ready on `threads` threads, refused before anything is
// written as RefuseUnwritable tells.
std::vector<TJob> PlanRows(const TPlanning& planning, const std::vector<TBatchRow>& rows, std::size_t threads,
                           std::vector<std::string> inputs)
{
    constexpr std::size_t Block = 64;
    std::vector<TJob> jobs(rows.size());
    std::atomic<std::size_t> next = 0;
    OnThreads(threads, [&] {
        TIdentities identities;
        for (std::size_t first = next.fetch_add(Block); first < rows.size(); first = next.fetch_add(Block))
            for (std::size_t r = first; r < std::min(first + Block, rows.size()); ++r)
                PlanRow(jobs[r], rows[r], planning, identities);
    });
    RefuseUnwritable(jobs, rows, planning, std::move(inputs));
    return jobs;
}

// Makes the folders the rows' files go to, and removes from each what a
// killed run left of the files the rows write there.
void MakeFolders(const std::vector<TJob>& jobs)
{
    std::map<std::string, std::vector<std::string>> folders;
    for (const TJob& job : jobs)
        for (const TRowFile& file : job.Files) {
            const std::size_t slash = file.Path.rfind('/');
            const std::string folder = slash == std::string::npos ? "" : file.Path.substr(0, std::max<std::size_t>(slash, 1));
            folders[folder].push_back(file.Path.substr(slash == std::string::npos ? 0 : slash + 1));
        }
    for (const auto& [folder, names] : folders) {
        std::error_code error;
        if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
            throw TFileError("Cannot create the folder \"" + folder + "\": " + error.message());
        RemoveStaleTemporaries(folder.empty() ? "." : folder, names);
    }
}

// Composes and writes every row's files, in groups of rows on `jobCount`
// threads; the warnings of all, each once. The composer is pure and the fonts
// are shared safely, so groups of rows go to the threads as they come free.
std::set<std::string> WriteGroups(std::vector<TJob>& jobs, const std::vector<TOutputKind>& kinds,
                                  const TExportOptions& exportOptions, const TThreadPlan& plan, TStreams& streams)
{
    const bool showProgress = &streams.Err == &std::cerr && isatty(STDERR_FILENO);
    const std::size_t groupRows = plan.GroupRows;
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> finished = 0;
    std::mutex mutex;
    std::set<std::string> warnings;
    // Each thread composes a group while the one before is written and
    // flushed beside it: the flush's wait for the disk overlaps the work.
    const auto work = [&] {
        std::vector<std::string> groupWarnings;
        std::unique_ptr<TGroup> writing;
        std::jthread writer;
        const auto finish = [&] {
            if (!writing)
                return;
            writer.join();
            TellWritten(*writing, jobs, groupWarnings);
            const std::size_t done = finished += writing->Bytes.size();
            writing.reset();
            const std::lock_guard lock(mutex);
            warnings.insert(groupWarnings.begin(), groupWarnings.end());
            groupWarnings.clear();
            if (showProgress)
                streams.Err << "\rbatch: " << done << " of " << jobs.size() << " rows" << std::flush;
        };
        for (std::size_t first = next.fetch_add(groupRows); first < jobs.size(); first = next.fetch_add(groupRows)) {
            const std::size_t end = std::min(first + groupRows, jobs.size());
            std::unique_ptr<TGroup> group = ComposeGroup(jobs, first, end, kinds, exportOptions, groupWarnings);
            finish();
            writing = std::move(group);
            writer = std::jthread([group = writing.get()] { WriteGroup(*group); });
        }
        finish();
    };
    OnThreads(plan.Threads, work);
    if (showProgress)
        streams.Err << '\n';
    return warnings;
}

// Tells the warnings and each row that failed; the exit status.
int Report(const std::vector<TJob>& jobs, const std::vector<TBatchRow>& rows, const std::string& rowsName,
           const std::set<std::string>& warnings, TStreams& streams)
{
    for (const std::string& warning : warnings)
        streams.Warn(warning);
    std::size_t failed = 0;
    for (std::size_t r = 0; r < jobs.size(); ++r)
        if (!jobs[r].Error.empty()) {
            ++failed;
            streams.Err << Shown(rowsName + ':' + std::to_string(rows[r].Line) + ": " + jobs[r].Error) << '\n';
        }
    if (failed == 0)
        return ExitOk;
    return failed == jobs.size() ? ExitError : ExitWarning;
}

int Run(const TArguments& arguments, TStreams& streams)
{
    const std::vector<std::string>& operands = arguments.Operands();
    if (operands.size() != 2)
        throw TUsageError("batch needs a settings file and a rows file");
    const std::string& rowsName = operands[1];
    const std::vector<TOutputKind> kinds = OutputKindsOf(arguments);
    const TExportOptions exportOptions = ExportOptionsOf(arguments);
    const unsigned jobCount = JobsOf(arguments);
    const std::vector<const TSettingsKey*> patternKeys = PatternKeysOf(kinds);

    TRecordOptions templateOptions;
    templateOptions.SettingsFile = operands[0];
    const TNfoProject base = BuildRecord(templateOptions, streams);
    const std::vector<TBatchRow> rows = ReadBatchRows(rowsName);
    if (rows.empty())
        throw TBatchRowsError(rowsName + ": there are no rows");

    std::vector<std::string> inputs = {operands[0], rowsName};
    if (!base.TitlePictureFile.empty())
        inputs.push_back(base.TitlePictureFile);
    const TThreadPlan plan = PlanThreads(rows.size(), jobCount, kinds.size());
    std::vector<TJob> jobs = PlanRows({base, rowsName, kinds, patternKeys}, rows, plan.Threads, std::move(inputs));
    MakeFolders(jobs);
    const std::set<std::string> warnings = WriteGroups(jobs, kinds, exportOptions, plan, streams);
    return Report(jobs, rows, rowsName, warnings, streams);
}

} // namespace

// A const at namespace scope has internal linkage by default; extern lets other sources name this
// one.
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
