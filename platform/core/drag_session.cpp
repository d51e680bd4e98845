/*
 * Keeps one process-wide pointer to the latest drag session, which drop sites consult before
 * calling their handlers. A session registers itself when built and withdraws when destroyed; a
 * site fetches it, compares formats and passes the result on in a Drop. The pointer does not own
 * the session and is read without a lock.
 */
#include "platform/core/drag_session.h"

#include <utility>

namespace platform::drag {
namespace {

Session*& current()
{
    static Session* session = nullptr;
    return session;
}

std::uint64_t nextToken()
{
    static std::uint64_t next = 0;
    return ++next;
}

} // namespace

Session::Session(std::string format, std::string payload, const void* owner)
    : format_(std::move(format)), payload_(std::move(payload)), owner_(owner), token_(nextToken())
{
    current() = this;
}

Session::~Session()
{
    // A newer session may have taken the slot; clearing it unconditionally would end that drag.
    if (current() == this) current() = nullptr;
}

Session* Session::open()
{
    return current();
}

void forget(const void* owner)
{
    if (current() && current()->owner() == owner) current() = nullptr;
}

DropSite::DropSite(std::string format, Handler over, Handler drop)
    : format_(std::move(format)), over_(std::move(over)), drop_(std::move(drop))
{}

Session* DropSite::ours() const
{
    Session* s = Session::open();
    return s && s->format() == format_ ? s : nullptr;
}

bool DropSite::over(Point at) const
{
    return over_ && over_(Drop{at, ours(), nullptr});
}

bool DropSite::drop(Point at, std::string_view bytes) const
{
    Session* s = ours();
    const Drop d{at, s, s && s->matches(bytes) ? &s->payload() : nullptr};
    if (!drop_ || !drop_(d)) return false;
    if (s) s->markDropped();
    return true;
}

} // namespace platform::drag
