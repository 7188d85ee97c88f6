#include "CliSupport.h"
#include "Commands.h"
#include "PngOutput.h"

#include "FileIo.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace nfo::cli {

namespace {

[[noreturn]] void Fail(std::string_view action, const std::string& name, int error)
{
    throw TFileError(std::string(action) + " \"" + name + "\": " + std::strerror(error));
}

// Reads at most one byte past MaxPictureInputBytes, so that a device or a pipe
// without end (/dev/zero) is refused instead of filling the memory.
std::string ReadBounded(int fd, const std::string& name)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read", name, errno);
        }
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > MaxPictureInputBytes)
            throw TPictureLimitError("\"" + name + "\" is larger than " + std::to_string(MaxPictureInputBytes >> 20)
                + " MiB, more than any sheet within the picture limits; nothing written");
    }
}

std::string ReadInput(const std::string& path)
{
    if (path.empty() || path == "-")
        return ReadBounded(STDIN_FILENO, "standard input");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail("Cannot open", path, errno);
    try {
        std::string bytes = ReadBounded(fd, path);
        ::close(fd);
        return bytes;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

} // namespace

int RunRender(const std::vector<std::string>& args)
{
    std::string input;
    bool haveInput = false;
    std::string out;
    int scale = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-o")
            out = OptionValue(args, i);
        else if (arg == "--scale")
            scale = ParseScale(OptionValue(args, i));
        else if (arg.size() > 1 && arg[0] == '-')
            throw TUsageError("render: unknown option " + arg);
        else if (!haveInput) {
            input = arg;
            haveInput = true;
        } else
            throw TUsageError("render: only one input file can be given");
    }
    if (out.empty())
        throw TUsageError("render: -o OUT.png is missing");
    WriteDocumentPng(ReadInput(input), out, scale);
    return ExitOk;
}

} // namespace nfo::cli
