// Runs one command once, with standard input and output redirected to files,
// and prints on one line what it cost: wall seconds, user CPU seconds,
// system CPU seconds, peak resident memory in KiB, and the exit status (128
// plus the signal number when a signal ended it). A small process of its own,
// so that the peak memory reported for the child is the child's.
//
// Usage: bench_run [--cpu-limit SECONDS] INPUT OUTPUT COMMAND [ARGUMENTS...]
// Standard error of the command goes to OUTPUT.err.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

void redirect(const char* path, int fd, int flags) {
    const int opened = open(path, flags, 0644);
    if (opened < 0 || dup2(opened, fd) < 0) {
        std::perror(path);
        _exit(126);
    }
    close(opened);
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    long cpuLimit = 0;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--cpu-limit") == 0) {
        cpuLimit = std::atol(argv[arg + 1]);
        arg += 2;
    }
    if (argc - arg < 3) {
        std::fprintf(
            stderr, "usage: bench_run [--cpu-limit SECONDS] INPUT OUTPUT COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    const char* input = argv[arg];
    const char* output = argv[arg + 1];
    const std::string errors = std::string(output) + ".err";
    char** command = argv + arg + 2;

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        redirect(input, STDIN_FILENO, O_RDONLY);
        redirect(output, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(errors.c_str(), STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
        if (cpuLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(cpuLimit), static_cast<rlim_t>(cpuLimit + 1)};
            setrlimit(RLIMIT_CPU, &limit);
        }
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return 2;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %.6f %.6f %ld %d\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime),
                usage.ru_maxrss, code);
    return 0;
}
