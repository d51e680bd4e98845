/*
 * Checks two formatters that take their arguments as a list: format with printf conversions, and
 * formatMessage with inserts numbered from 1. Each test is a table whose results are computed
 * while the array is built, then compared in a loop. A conversion that does not fit its argument
 * gives <?> and the rest of the text goes on.
 */
#include "platform/core/format.h"

#include <gtest/gtest.h>

#include <string>

using platform::format;
using platform::formatMessage;

TEST(Format, PrintfStyle)
{
    const std::string user = "50%s %d";
    // Two results need a word. 2.25 is exact in binary, so "%.1f" meets a tie and rounds to the
    // even digit, 2.2. "%u" of -1 gives 2^64 - 1, because the int is widened to 64 bits before it
    // is read as unsigned.
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {format("%s file loading has failed.", {"NELK_VOKS.so"}), "NELK_VOKS.so file loading has failed."},
        {format("#%02d", {7}), "#07"},
        {format(" [%X.%X.%02X.%X.%03X]", {1u, 2u, 0x3Au, 4u, 0x5u}), " [1.2.3A.4.005]"},
        {format("%x|%5d|%-5d|%+d|%u", {255, 42, 42, 3, 7u}), "ff|   42|42   |+3|7"},
        {format("%ld %lld %I64d %hd", {1L, 2LL, 3, 4}), "1 2 3 4"},
        {format("%c%c", {'O', 75}), "OK"},
        {format("%5s|%-5s|%.2s", {"ab", "ab", "abcdef"}), "   ab|ab   |ab"},
        {format("%*d|%-*d|%.*s", {4, 1, 3, 2, 1, "xyz"}), "   1|2  |x"},
        {format("%.1f %g", {2.25, 0.5}), "2.2 0.5"},
        {format("%.1f", {3}), "3.0"},
        {format("100%% done", {}), "100% done"},
        {format("%s", {user}), "50%s %d"}, // a user text is an argument, never a format
        {format("%d", {-2147483647 - 1}), "-2147483648"},
        {format("%u", {-1}), "18446744073709551615"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, MismatchedOrMissingArgumentsShowAPlaceholder)
{
    // A null text is no mismatch and prints as (null), and surplus arguments are ignored. A bad
    // width argument spoils its whole conversion, so "%*d" gives a single <?>. A huge width is cut
    // so that the result has 512 characters.
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {format("%d apples", {"many"}), "<?> apples"},
        {format("%s", {12}), "<?>"},
        {format("%s and %s", {"one"}), "one and <?>"},
        {format("%x", {1.5}), "<?>"},
        {format("%*d", {"wide", 3}), "<?>"},
        {format("%q", {1}), "<?>"},
        {format("%d", {}), "<?>"},
        {format("ends in %", {}), "ends in %"},
        {format("%s", {static_cast<const char*>(nullptr)}), "(null)"},
        {format("no inserts", {1, 2}), "no inserts"},
        {format("%99999999d", {1}).size() == 512 ? "clamped" : "not clamped", "clamped"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, NumberedInserts)
{
    // The part between exclamation marks is a printf conversion without its percent sign:
    // "%1!03d!" with 7 gives 007. "%10" is read as insert ten, not as insert one followed by a 0.
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {formatMessage("%1 has more rack-mountable numbers than allowed.", {"KVB"}),
         "KVB has more rack-mountable numbers than allowed."},
        {formatMessage("%2 before %1", {"a", "b"}), "b before a"},
        {formatMessage("%1 %1 %1", {3}), "3 3 3"},
        {formatMessage("%1!03d!-%2!s!", {7, "x"}), "007-x"},
        {formatMessage("%1!d!", {"text"}), "<?>"},
        {formatMessage("[%1!05!] [%2!l!]", {7, 8}), "[<?>] [<?>]"}, // no conversion in the specifier
        {formatMessage("%3", {"a"}), "<?>"},
        {formatMessage("100%% %0 %n", {}), "100% %0 \n"},
        {formatMessage("%1", {"%2 %s %d"}), "%2 %s %d"}, // inserts are not rescanned
        {formatMessage("%10", {1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"}), "ten"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}
