#include "platform/core/drag_session.h"

#include <random>
#include <utility>

namespace platform::drag {
namespace {

constexpr std::size_t kTokenBytes = 8;

Session*& current()
{
    static Session* session = nullptr;
    return session;
}

// Tokens differ between processes (a random start) and between sessions (a count).
std::uint64_t nextToken()
{
    static std::uint64_t next = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return ++next;
}

std::string encode(std::uint64_t token)
{
    std::string out(kTokenBytes, '\0');
    for (std::size_t i = 0; i < kTokenBytes; ++i) out[i] = static_cast<char>((token >> (8 * i)) & 0xFF);
    return out;
}

} // namespace

Session::Session(std::string format, std::string payload, const void* owner)
    : format_(std::move(format)), payload_(std::move(payload)), owner_(owner), token_(nextToken())
{
    current() = this;
}

Session::~Session()
{
    if (current() == this) current() = nullptr;
}

std::string Session::wire() const
{
    return encode(token_) + payload_;
}

bool Session::matches(std::string_view bytes) const
{
    return bytes.size() == kTokenBytes + payload_.size() && bytes.substr(0, kTokenBytes) == encode(token_) &&
           bytes.substr(kTokenBytes) == payload_;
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
