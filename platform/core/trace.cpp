/*
 * Keeps one sink for the process, which write calls and setSink swaps; nested captures must end in
 * reverse order.
 */
#include "platform/core/trace.h"

#include <utility>

namespace platform::trace {
namespace {

Sink& current()
{
    static Sink sink;
    return sink;
}

} // namespace

void write(std::string_view line)
{
    if (const Sink& sink = current()) sink(line);
}

bool listening()
{
    return static_cast<bool>(current());
}

Sink setSink(Sink sink)
{
    return std::exchange(current(), std::move(sink));
}

// lines_ is declared before previous_, so it exists when the sink is installed.
Capture::Capture() : previous_(setSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

Capture::~Capture()
{
    setSink(std::move(previous_));
}

} // namespace platform::trace
