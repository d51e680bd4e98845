// Test-only entry of tekvorn for the network tests: the installation folder, the
// shell, the clock offset and the longest wait come from the environment that the
// harness sets up; everything else is the released run.
#include "tekvorn/qmr_comm.h"
#include "tekvorn/qmr_netblocks.h"

#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv)
{
    const char* dir = std::getenv("TEKVORN_TEST_INSTALL_DIR");
    if (dir == nullptr || dir[0] != '/') return 125;
    QmrRunContext ctx;
    ctx.installDir = dir;
    if (ctx.installDir.back() != '/') ctx.installDir += '/';
    if (const char* ms = std::getenv("TKNET_WAIT_MS")) qmr_set_net_wait_ms(std::atoi(ms));
    if (const char* console = std::getenv("TKNET_CONSOLE")) {
        const int shell = std::atoi(console);
        ctx.consoleHandle = [shell] { return shell; };
    }
    if (const char* offset = std::getenv("TKNET_NOW_OFFSET")) {
        const long long seconds = std::atoll(offset);
        ctx.now = [seconds] { return static_cast<long long>(time(nullptr)) + seconds; };
    }
    return qmr_qmrtmain(argc, argv, ctx) & 0xff;
}
