// The one trace sink of the program: it discards every line unless a sink is
// installed (tests capture lines with trace::Capture).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::trace {

using Sink = std::function<void(std::string_view line)>;

void write(std::string_view line);

// Whether a sink is installed: callers may skip building lines nobody reads.
bool listening();

// Installs a sink (an empty one discards again) and returns the previous one.
Sink setSink(Sink sink);

// Collects every line written while it lives; restores the previous sink.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    Sink previous_;
};

} // namespace platform::trace
