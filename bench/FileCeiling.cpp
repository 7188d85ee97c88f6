// The floors a batch is measured against, each printing its seconds:
// - how fast the file system alone takes a batch's files: every file of FROM
//   is written into the folder TO by THREADS threads, the way a batch writes
//   them with the same durability (a group of files at a time per thread, each
//   written unnamed, the file system flushed once per group, the files linked
//   to their names, the folder flushed once per group), and nothing else: no
//   composing, no lookups, no checks. The files are read before the clock
//   starts;
// - --cpu: the same fixed work of pure computation on each of THREADS
//   threads, so that one thread's time against two shows whether the machine
//   has a second core free;
// - --page-faults: the cost of a first touch of a fresh page of memory, over N
//   pages, in microseconds a page.
//
//   file_ceiling FROM TO THREADS [FILES-PER-GROUP]
//   file_ceiling --cpu THREADS
//   file_ceiling --page-faults N

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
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
        if (::linkat(fd, "", folder, files[k].Name.c_str(), AT_EMPTY_PATH) != 0 &&
            ::linkat(AT_FDCWD, proc.c_str(), folder, files[k].Name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            Fail("linkat " + files[k].Name);
        ::close(fd);
    }
    if (::fsync(folder) != 0)
        Fail("fsync");
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fixed amount of arithmetic that touches no memory.
void Compute()
{
    std::uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 200'000'000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    if (x == 42)
        std::printf("\n"); // keeps the loop
}

int CpuFloor(std::size_t threads)
{
    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> all;
        for (std::size_t k = 0; k < threads; ++k)
            all.emplace_back(Compute);
    }
    std::printf("%.3f\n", SecondsSince(start));
    return 0;
}

int PageFaultCost(std::size_t pages)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    char* memory = static_cast<char*>(
        ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (memory == MAP_FAILED)
        Fail("mmap");
    ::madvise(memory, pages * page, MADV_NOHUGEPAGE); // one fault a page, as without the advice
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < pages; ++k)
        memory[k * page] = 1;
    std::printf("%.2f\n", SecondsSince(start) * 1e6 / static_cast<double>(pages));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--cpu")
        return CpuFloor(static_cast<std::size_t>(std::max(1, std::atoi(argv[2]))));
    if (argc == 3 && std::string(argv[1]) == "--page-faults")
        return PageFaultCost(static_cast<std::size_t>(std::max(1, std::atoi(argv[2]))));
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: file_ceiling FROM TO THREADS [FILES-PER-GROUP] | --cpu THREADS | --page-faults N\n");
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
    std::printf("%.3f\n", SecondsSince(start));
    return 0;
}
