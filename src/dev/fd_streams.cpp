/*
 * Reads and writes file descriptors for interp's streams, starting a call again when a signal
 * broke it off and turning other failures into exceptions.
 */
#include "dev/fd_streams.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "base/exception.h"
#include "dev/commands.h"

namespace kesto::dev {

std::size_t FdSource::read(char* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        // Interrupted while waiting: the input ends, and the run with it.
        if (errno == EINTR && interrupted.load()) return 0;
        // Another signal leaves interrupted unset: the input goes on.
        if (errno == EINTR) continue;
        // A closed standard input is simply its end.
        if (errno == EBADF) return 0;
        throw Exception(std::string("Couldn't read standard input: ") + std::strerror(errno));
    }
}

void FdSink::write(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd_, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            throw Exception("Couldn't write to " + name_ + ": " + std::strerror(errno));
        }
        // A write may take only part of the data: if 4 of 10 bytes went out, the next round offers
        // the last 6.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

bool FdSink::isTerminal() const { return ::isatty(fd_) == 1; }

}  // namespace kesto::dev
