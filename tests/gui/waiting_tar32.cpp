// tar32.so for the on-screen log-input test: Tar waits until the file named by
// NELK_TEST_TAR_GATE exists (120 s at most: only a hang takes longer), so the busy main dialog stays on
// the screen, then hands the call to the program's own tar32.so.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern "C" __attribute__((visibility("default"))) int Tar(void* window, const char* line, char* out, unsigned size)
{
    using namespace std::chrono;
    const char* gate = std::getenv("NELK_TEST_TAR_GATE");
    const auto end = steady_clock::now() + seconds(120);
    while (gate != nullptr && ::access(gate, F_OK) != 0 && steady_clock::now() < end)
        std::this_thread::sleep_for(milliseconds(20));
    void* real = ::dlopen(NELK_BIN_DIR "tar32.so", RTLD_NOW | RTLD_LOCAL);
    if (real == nullptr) return 0x8002;
    auto tar = reinterpret_cast<int (*)(void*, const char*, char*, unsigned)>(::dlsym(real, "Tar"));
    const int r = tar != nullptr ? tar(window, line, out, size) : 0x8002;
    ::dlclose(real);
    return r;
}
