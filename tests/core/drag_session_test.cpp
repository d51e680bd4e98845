// A drag session of this program and what a drop target takes of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/drag_session.h"

namespace {

using platform::drag::Drop;
using platform::drag::DropSite;
using platform::drag::Session;

// A drop site that records what its handlers saw and takes every drop of its own program.
struct Recorder {
    // The handlers built by site() hold a pointer to this object, so it has to stay in place for
    // as long as the site is used.
    std::vector<Drop> overs, drops;
    std::optional<std::string> payload;
    DropSite site(const std::string& format)
    {
        return DropSite(
            format,
            [this](const Drop& d) {
                overs.push_back(d);
                return d.session != nullptr;
            },
            [this](const Drop& d) {
                drops.push_back(d);
                // A drop whose bytes were not accepted still reaches this handler, only without a
                // payload; recording it first lets the test see the refusal.
                if (!d.payload) return false;
                payload = *d.payload;
                return true;
            });
    }
};

TEST(DragSession, OpenWhileItLivesAndNoLonger)
{
    EXPECT_EQ(Session::open(), nullptr);
    {
        // The zero byte is appended by hand, since a plain literal would be read only up to its
        // first zero.
        Session s("Fmt", std::string("abc") + '\0', nullptr);
        EXPECT_EQ(Session::open(), &s);
        // Exactly the payload goes on the wire; the token stays here.
        EXPECT_EQ(s.wire(), std::string("abc") + '\0');
        EXPECT_TRUE(s.matches(s.wire()));
        // A second session gets a token of its own, even while the first still lives.
        Session later("Fmt", "abc", nullptr);
        EXPECT_NE(later.token(), s.token());
    }
    EXPECT_EQ(Session::open(), nullptr);
}

TEST(DragSession, OwnerGoingEndsItsSession)
{
    // Only the addresses of these two matter; they stand in for the views that own a drag.
    int view = 0, other = 0;
    Session s("Fmt", "x", &view);
    platform::drag::forget(&other);
    EXPECT_EQ(Session::open(), &s);
    // The session counts as closed from here on although the object s lives to the end of the
    // test.
    platform::drag::forget(&view);
    EXPECT_EQ(Session::open(), nullptr);
}

TEST(DragSession, DropTakesOnlyTheSessionsOwnBytes)
{
    const std::string payload = std::string("kvb  #01/S") + '\0';
    struct Case {
        const char* what;
        std::string format; // of the drop site
        bool sessionOpen;
        std::string bytes; // empty: the session's own
        bool taken;
    };
    const std::string own = payload;
    std::string otherBytes = own;
    // Flipping the lowest bit of the first byte keeps the length, so comparing sizes alone would
    // not notice the difference.
    otherBytes[0] = static_cast<char>(otherBytes[0] ^ 1);
    const Case cases[] = {
        {"own bytes", "Fmt", true, "", true},
        {"one byte short", "Fmt", true, own.substr(0, own.size() - 1), false},
        {"one byte more", "Fmt", true, own + 'x', false},
        {"other bytes of the same length", "Fmt", true, otherBytes, false},
        {"another program's drag, no session of ours", "Fmt", false, own, false},
        {"another format's site", "Other", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that each session ends with its round and cannot be open in
        // the next.
        std::optional<Session> s;
        if (c.sessionOpen) s.emplace("Fmt", payload, nullptr);
        // An empty entry means the session's own bytes, or the plain payload when no session is
        // open.
        const std::string bytes = c.bytes.empty() ? (s ? s->wire() : own) : c.bytes;
        Recorder r;
        const DropSite site = r.site(c.format);
        // Hovering is judged by session and format alone, as no bytes are known yet; a site may
        // therefore say yes here and still refuse the drop.
        EXPECT_EQ(site.over({3, 4}), c.sessionOpen && c.format == "Fmt");
        EXPECT_EQ(site.drop({3, 4}, bytes), c.taken);
        ASSERT_EQ(r.drops.size(), 1u);
        EXPECT_EQ(r.drops[0].at, (platform::Point{3, 4}));
        EXPECT_EQ(r.payload.has_value(), c.taken);
        if (c.taken) {
            EXPECT_EQ(*r.payload, payload);
        }
        if (s) {
            // The session learns of a drop only when it was taken.
            EXPECT_EQ(s->dropped(), c.taken);
        }
    }
}

} // namespace
