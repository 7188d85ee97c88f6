// How fast the file system alone takes a batch's files: every file of FROM is
// written into the folder TO by THREADS threads, the way a batch writes them
// (a group of files at a time per thread, each written unnamed, the file
// system flushed once per group, the files linked to their names, the folder
// flushed once per group), and nothing else: no composing, no lookups, no
// checks. The files are read before the clock starts. Prints the seconds.
//
//   file_ceiling FROM TO THREADS [FILES-PER-GROUP]

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TFile {
    std::string Name;
    std::string Bytes;
};

[[noreturn]] void Fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

void WriteGroup(int folder, const std::vector<TFile>& files, std::size_t first, std::size_t end)
{
    std::vector<int> unnamed;
    for (std::size_t k = first; k < end; ++k) {
        const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0)
            Fail("O_TMPFILE");
        if (::write(fd, files[k].Bytes.data(), files[k].Bytes.size()) != static_cast<ssize_t>(files[k].Bytes.size()))
            Fail("write");
        unnamed.push_back(fd);
    }
    if (!unnamed.empty() && ::syncfs(unnamed.front()) != 0)
        Fail("syncfs");
    for (std::size_t k = first; k < end; ++k) {
        const int fd = unnamed[k - first];
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, proc.c_str(), folder, files[k].Name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            Fail("linkat " + files[k].Name);
        ::close(fd);
    }
    if (::fsync(folder) != 0)
        Fail("fsync");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: file_ceiling FROM TO THREADS [FILES-PER-GROUP]\n");
        return 2;
    }
    const std::size_t threads = static_cast<std::size_t>(std::max(1, std::atoi(argv[3])));
    const std::size_t perGroup = static_cast<std::size_t>(argc == 5 ? std::max(1, std::atoi(argv[4])) : 512);
    std::vector<TFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(), {std::istreambuf_iterator<char>(in), {}}});
    }
    std::sort(files.begin(), files.end(), [](const TFile& a, const TFile& b) { return a.Name < b.Name; });
    std::filesystem::create_directories(argv[2]);
    const int folder = ::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        Fail(argv[2]);

    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t first = next.fetch_add(perGroup); first < files.size(); first = next.fetch_add(perGroup))
            WriteGroup(folder, files, first, std::min(first + perGroup, files.size()));
    };
    {
        std::vector<std::jthread> others(threads - 1);
        for (std::jthread& other : others)
            other = std::jthread(work);
        work();
    } // the others are joined here
    std::printf("%.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
