/*
 * Keeps one process-wide host pointer and falls back to printing on standard error while it is
 * null.
 */
#include "platform/core/message_host.h"

#include <cstdio>

namespace platform {
namespace {

class StandardErrorHost : public MessageHost {
public:
    int DoMessageBox(std::string_view text, unsigned, unsigned) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return button::OK;
    }
};

MessageHost*& running()
{
    static MessageHost* host = nullptr;
    return host;
}

} // namespace

MessageHost& runningHost()
{
    static StandardErrorHost fallback;
    return running() != nullptr ? *running() : fallback;
}

void setRunningHost(MessageHost* host)
{
    // Only the pointer is kept: the host must outlive its use or be replaced, with null restoring
    // the fallback.
    running() = host;
}

} // namespace platform
