// Drag and drop between windows of this program under a named format. The
// source opens a session with its payload and offers exactly the payload; the
// session's token stays in this process. A drop is taken only while a session
// of this program is open under the format and the bytes equal its payload, so
// another program's drag under the same format name has no effect while none
// of ours runs. Window-free: platform/wx runs the native drag and hands what a
// window is offered to its DropSite.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/canvas.h"

namespace platform::drag {

class Session {
public:
    // Opens the session of this process; an earlier one no longer takes a drop.
    // The owner is whatever the drag belongs to (its view), for forget().
    Session(std::string format, std::string payload, const void* owner);
    // The drag has ended: no drop is taken any more.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& format() const { return format_; }
    const std::string& payload() const { return payload_; }
    const void* owner() const { return owner_; }
    // Tells this process's sessions apart; never offered to other programs.
    std::uint64_t token() const { return token_; }
    // The bytes offered under the format: exactly the payload.
    const std::string& wire() const { return payload_; }
    // Whether these bytes are exactly this session's payload.
    bool matches(std::string_view bytes) const { return bytes == payload_; }
    // Whether a drop target of this program took the drag.
    bool dropped() const { return dropped_; }
    void markDropped() { dropped_ = true; }

    // The open session, null when no drag of this program is running.
    static Session* open();

private:
    std::string format_;
    std::string payload_;
    const void* owner_;
    std::uint64_t token_;
    bool dropped_ = false;
};

// The owner goes away: its open session takes no drop any more.
void forget(const void* owner);

// What a drop target is offered by a drag under its format.
struct Drop {
    Point at;                             // in the target window's coordinates
    const Session* session = nullptr;     // the open session of this program offering the format; null: another program
    const std::string* payload = nullptr; // on a drop: the session's payload when the bytes are its own, else null
};

// The drop target of one window for one format; its handlers decide.
class DropSite {
public:
    using Handler = std::function<bool(const Drop&)>;
    DropSite(std::string format, Handler over, Handler drop);

    const std::string& format() const { return format_; }
    // A drag moves over the window: true when a drop there would be taken.
    bool over(Point at) const;
    // A drag is dropped with these bytes: true when taken. A taken drop marks the session.
    bool drop(Point at, std::string_view bytes) const;

private:
    Session* ours() const;
    std::string format_;
    Handler over_, drop_;
};

} // namespace platform::drag
