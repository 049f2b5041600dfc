// kesto: the command-line interpreter. Option letters come from the command
// line, the program text and its input from standard input.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "base/exception.h"
#include "interp/interpreter.h"

namespace {

using kesto::Exception;

// A descriptor handed down in non-blocking mode answers "try again" instead
// of waiting; wait for it here as a blocking one would.
bool waitedFor(int fd, short events) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd entry{fd, events, 0};
    while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
    }
    return true;
}

class FileSource final : public kesto::interp::ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno == EINTR || waitedFor(fd_, POLLIN)) continue;
            // A closed or unreadable standard input is simply its end.
            if (errno == EBADF) return 0;
            throw Exception(std::string("Couldn't read standard input: ") + std::strerror(errno));
        }
    }

private:
    int fd_;
};

class FileSink final : public kesto::interp::ByteSink {
public:
    FileSink(int fd, const char* name) : fd_(fd), name_(name) {}
    void write(const char* data, std::size_t size) override {
        while (size > 0) {
            ssize_t written = ::write(fd_, data, size);
            if (written < 0) {
                if (errno == EINTR || waitedFor(fd_, POLLOUT)) continue;
                throw Exception(std::string("Couldn't write to ") + name_ + ": " + std::strerror(errno));
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

private:
    int fd_;
    const char* name_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    FileSource input(STDIN_FILENO);
    FileSink output(STDOUT_FILENO, "standard output");
    FileSink errors(STDERR_FILENO, "standard error");
    return kesto::interp::runKesto(args, input, output, errors);
}
