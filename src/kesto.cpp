// kesto: the command-line machine. Option letters come from the command
// line, the program text and its input from standard input.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/exception.h"
#include "interp/driver.h"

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

bool isRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The signals that end a run early (see endRunOnSignal).
sigset_t endingSignals;

class FileSource final : public kesto::interp::ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd), start_(::lseek(fd, 0, SEEK_CUR)) {}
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
    // Leaves a file's offset just after what was consumed, so that whoever
    // reads the file next gets the rest; a pipe or terminal cannot go back.
    void keepUnconsumed(std::uint64_t consumed) noexcept override {
        if (start_ >= 0) ::lseek(fd_, start_ + static_cast<off_t>(consumed), SEEK_SET);
    }

private:
    int fd_;
    off_t start_;  // -1 when the input cannot seek
};

class FileSink final : public kesto::interp::ByteSink {
public:
    FileSink(int fd, const char* name) : fd_(fd), name_(name), regularFile_(isRegularFile(fd)) {}
    void write(const char* data, std::size_t size) override {
        while (size > 0) {
            std::size_t written = writeSome(data, size);
            data += written;
            size -= written;
        }
    }
    // At most PIPE_BUF bytes at a time: a pipe that polls writable takes
    // them without blocking, so the signals held meanwhile wait only briefly.
    // A regular file never makes a write wait, so it takes whole buffers.
    std::size_t writeSome(const char* data, std::size_t size) override {
        if (size > PIPE_BUF && !regularFile_) size = PIPE_BUF;
        for (;;) {
            ssize_t written = ::write(fd_, data, size);
            if (written >= 0) return static_cast<std::size_t>(written);
            if (errno == EINTR || waitedFor(fd_, POLLOUT)) continue;
            throw Exception(std::string("Couldn't write to ") + name_ + ": " +
                            std::strerror(errno));
        }
    }
    bool isTerminal() const override { return ::isatty(fd_) == 1; }
    void beginWrite() override {
        pollfd entry{fd_, POLLOUT, 0};
        while (!regularFile_ && ::poll(&entry, 1, -1) < 0 && errno == EINTR) {
        }
        ::sigprocmask(SIG_BLOCK, &endingSignals, &held_);
    }
    void endWrite() noexcept override { ::sigprocmask(SIG_SETMASK, &held_, nullptr); }

private:
    int fd_;
    const char* name_;
    bool regularFile_;
    sigset_t held_;  // the signal mask before beginWrite
};

// SIGINT, SIGTERM and SIGHUP end the run at once, even one blocked on input
// or deep in a long computation, but what the program wrote so far still
// reaches standard output and unread input is given back; then the signal
// takes its default course, so the parent sees how the run ended.
extern "C" void endRunOnSignal(int signal) {
    if (kesto::interp::Machine* machine = kesto::interp::runningMachine.load()) {
        // A reader that takes nothing for seconds must not keep the run
        // alive: wait that long at most for room, and write no more than a
        // pipe that has room takes without blocking.
        std::string_view pending = machine->output.unwritten();
        while (!pending.empty()) {
            pollfd entry{STDOUT_FILENO, POLLOUT, 0};
            if (::poll(&entry, 1, 5000) <= 0) break;
            std::size_t part = std::min<std::size_t>(pending.size(), PIPE_BUF);
            ssize_t written = ::write(STDOUT_FILENO, pending.data(), part);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;
            pending.remove_prefix(static_cast<std::size_t>(written));
        }
        machine->reader.giveBackUnread();
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ::sigaction(signal, &defaultAction, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void endRunOnSignals() {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    ::sigemptyset(&endingSignals);
    for (int signal : signals) ::sigaddset(&endingSignals, signal);
    struct sigaction action {};
    action.sa_handler = endRunOnSignal;
    // One signal at a time: a second one waits until the first has ended the run.
    action.sa_mask = endingSignals;
    for (int signal : signals) {
        struct sigaction previous {};
        // A signal ignored by whoever started us (nohup, background jobs)
        // stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    endRunOnSignals();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    FileSource input(STDIN_FILENO);
    FileSink output(STDOUT_FILENO, "standard output");
    FileSink errors(STDERR_FILENO, "standard error");
    return kesto::interp::runKesto(args, input, output, errors);
}
