// tekvorn: the process entry. The exit status is the run's result byte.
#include "tekvorn/qmr_comm.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A standard descriptor left closed by the caller would be taken by the session file or
    // the ring log, and screen output would be written into them.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDWR) != fd) return 131;
    }
    // A peer that closes early must end in an error and the exit message, not in SIGPIPE: a
    // login killed by a signal would leave its reserved record behind.
    std::signal(SIGPIPE, SIG_IGN);
    QmrRunContext ctx;
#if defined(TEKVORN_TEST_INSTALL_FROM_ENV)
    // Test-only build: each test names its own installation folder; without one, refuse to run.
    const char* dir = std::getenv("TEKVORN_TEST_INSTALL_DIR");
    if (dir == nullptr || dir[0] != '/') return 125;
    ctx.installDir = dir;
    if (ctx.installDir.back() != '/') ctx.installDir += '/';
#else
    ctx.installDir = TEKVORN_INSTALL_DIR;
#endif
    return qmr_qmrtmain(argc, argv, ctx) & 0xff;
}
