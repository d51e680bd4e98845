/*
 * Expands two placeholder syntaxes over one list of typed arguments: format() consumes them in
 * order, while formatMessage() picks them by number. Both use formatSpec() to parse a printf
 * specifier and formatOne() to check it against the argument's kind. Numbers then go through
 * snprintf() with a rebuilt specifier, and text is cut and padded by hand. A missing or unsuitable
 * argument puts BAD_ARGUMENT into the output, and formatting carries on.
 */
#include "platform/core/format.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace platform {
namespace {

constexpr int MAX_FIELD = 512; // widths and precisions above this are clamped

// A width or precision of -1 means not given, which differs from 0: "%.0f" prints no decimals,
// "%f" the default six.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// The caller must pass a length prefix that matches the type of value, since snprintf() cannot
// check it.
std::string printfOne(const Spec& spec, const char* length, auto value)
{
    std::string f = "%" + spec.flags;
    if (spec.width >= 0) f += std::to_string(spec.width);
    if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
    f += length;
    f += spec.conversion;
    // Room for the longest number: the largest double has 309 digits before the point, and up to
    // 512 may follow it.
    char buf[2 * MAX_FIELD + 64];
    const int n = std::snprintf(buf, sizeof buf, f.c_str(), value);
    // snprintf() returns the length it wanted, which may exceed the buffer, hence the limit.
    // Building from a length also keeps a zero character printed by %c.
    return n < 0 ? std::string(BAD_ARGUMENT) : std::string(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
}

// Formats one argument by a parsed specifier; a kind that does not fit gives the placeholder.
std::string formatOne(const Spec& spec, const FormatArg* arg)
{
    if (arg == nullptr) return std::string(BAD_ARGUMENT);
    using Kind = FormatArg::Kind;
    const bool integer = arg->kind() == Kind::Signed || arg->kind() == Kind::Unsigned;
    switch (spec.conversion) {
    case 'd':
    case 'i':
        if (!integer) break;
        return printfOne(spec, "ll", static_cast<long long>(arg->asSigned()));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (!integer) break;
        return printfOne(spec, "ll", static_cast<unsigned long long>(arg->asUnsigned()));
    case 'c': {
        if (!integer) break;
        Spec s = spec;
        // Precision has no meaning for %c, so it is dropped before snprintf() sees it.
        s.precision = -1;
        return printfOne(s, "", static_cast<int>(static_cast<unsigned char>(arg->asUnsigned())));
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        if (arg->kind() == Kind::Real) return printfOne(spec, "", arg->real());
        if (integer) return printfOne(spec, "", static_cast<double>(arg->asSigned()));
        break;
    case 'p':
        if (!integer) break;
        return printfOne(spec, "", reinterpret_cast<void*>(static_cast<std::uintptr_t>(arg->asUnsigned())));
    case 's': {
        if (arg->kind() != Kind::Text) break;
        std::string_view t = arg->text();
        // A string_view need not end in a zero byte, so text does not go through snprintf().
        // Precision and width count bytes: "%5.2s" with "abc" gives three spaces and "ab".
        if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < t.size()) t = t.substr(0, spec.precision);
        std::string out(t);
        if (spec.width > 0 && out.size() < static_cast<std::size_t>(spec.width)) {
            const std::string pad(spec.width - out.size(), ' ');
            out = spec.flags.find('-') != std::string::npos ? out + pad : pad + out;
        }
        return out;
    }
    default: break;
    }
    return std::string(BAD_ARGUMENT);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Parses one printf specifier after its '%' at fmt[pos]; advances pos past it.
// `take` yields the next argument (or null) for '*' fields and the value.
template <typename Take>
std::string formatSpec(std::string_view fmt, std::size_t& pos, Take take)
{
    const std::size_t start = pos;
    Spec spec;
    while (pos < fmt.size() && std::string_view("-+ #0").find(fmt[pos]) != std::string_view::npos) {
        // Repeated flags are kept once, so a long run of them does not lengthen the rebuilt
        // specifier.
        if (spec.flags.find(fmt[pos]) == std::string::npos) spec.flags += fmt[pos];
        ++pos;
    }
    // A '*' takes an int argument; a negative width means left-aligned, a
    // negative precision none; anything but an integer spoils the specifier.
    bool spoiled = false;
    const auto number = [&](int& target, bool isWidth) {
        if (pos < fmt.size() && fmt[pos] == '*') {
            ++pos;
            const FormatArg* a = take();
            if (a == nullptr || a->kind() == FormatArg::Kind::Real || a->kind() == FormatArg::Kind::Text) {
                spoiled = true;
                return;
            }
            // The lower limit comes first, so that negating v below cannot overflow. A width of -8
            // becomes the '-' flag and 8; a precision of -3 becomes -1, none.
            std::int64_t v = std::max<std::int64_t>(a->asSigned(), -MAX_FIELD);
            if (v < 0 && isWidth) {
                spec.flags += '-';
                v = -v;
            }
            target = v < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(v, MAX_FIELD));
            return;
        }
        if (pos < fmt.size() && isDigit(fmt[pos])) {
            // Limiting after each digit keeps v from overflowing however long the number is:
            // "9999" goes 9, 99, 512, 512.
            long v = 0;
            while (pos < fmt.size() && isDigit(fmt[pos])) v = std::min<long>(v * 10 + (fmt[pos++] - '0'), MAX_FIELD);
            target = static_cast<int>(v);
        }
    };
    number(spec.width, true);
    if (pos < fmt.size() && fmt[pos] == '.') {
        ++pos;
        // A point without digits means precision 0, as in printf.
        spec.precision = 0;
        number(spec.precision, false);
    }
    // Longer prefixes must come before their own beginnings: if "l" were tried before "ll", the
    // second l of "%lld" would be taken for the conversion. The prefix is only skipped, because
    // printfOne() gets one that fits the stored value; "%hhd" with 300 prints 300.
    for (std::string_view len : {"I64", "I32", "ll", "hh", "l", "h", "L", "z", "j", "t", "I"}) {
        if (fmt.substr(pos).starts_with(len)) {
            pos += len.size();
            break;
        }
    }
    if (pos >= fmt.size()) {
        // A lone trailing '%' stays as written; an embedded %n!...! specifier
        // (parsed from its first character, start 0) without a conversion is bad.
        return start == 0 ? std::string(BAD_ARGUMENT) : std::string(fmt.substr(start - 1));
    }
    spec.conversion = fmt[pos++];
    // Taken even when the specifier is spoiled, so that later ones keep their arguments: with "x",
    // 5 and 7, "%*d %d" gives the placeholder and then 7.
    const FormatArg* value = take();
    if (spoiled) return std::string(BAD_ARGUMENT);
    return formatOne(spec, value);
}

} // namespace

std::string format(std::string_view fmt, FormatArgs args)
{
    const std::span<const FormatArg> list(args.begin(), args.size());
    std::size_t next = 0;
    // Null once the list is used up, which formatOne() turns into the placeholder.
    const auto take = [&]() -> const FormatArg* { return next < list.size() ? &list[next++] : nullptr; };
    std::string out;
    for (std::size_t pos = 0; pos < fmt.size();) {
        const char c = fmt[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (pos < fmt.size() && fmt[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        out += formatSpec(fmt, pos, take);
    }
    return out;
}

std::string formatMessage(std::string_view fmt, FormatArgs args)
{
    const std::span<const FormatArg> list(args.begin(), args.size());
    std::string out;
    for (std::size_t pos = 0; pos < fmt.size();) {
        const char c = fmt[pos++];
        if (c != '%' || pos >= fmt.size()) {
            out += c;
            continue;
        }
        const char d = fmt[pos];
        if (d == '%') {
            out += '%';
            ++pos;
            continue;
        }
        if (d == 'n') {
            out += '\n';
            ++pos;
            continue;
        }
        // Only the '%' is copied here; pos still points at the next character, which the following
        // pass treats as ordinary text.
        if (!isDigit(d) || d == '0') {
            out += c;
            continue;
        }
        std::size_t index = static_cast<std::size_t>(d - '0');
        ++pos;
        // At most two digits belong to the number: "%123" is argument 12 followed by the text "3".
        // The first digit is not zero, so index - 1 below cannot wrap.
        if (pos < fmt.size() && isDigit(fmt[pos])) index = index * 10 + static_cast<std::size_t>(fmt[pos++] - '0');
        const FormatArg* arg = index <= list.size() ? &list[index - 1] : nullptr;
        std::size_t close = std::string_view::npos;
        // Without a closing '!' the opening one is plain text: "%1!d" with 5 gives "5!d".
        if (pos < fmt.size() && fmt[pos] == '!') close = fmt.find('!', pos + 1);
        if (close != std::string_view::npos) {
            // The embedded specifier sees only this argument.
            const std::string_view inner = fmt.substr(pos + 1, close - pos - 1);
            bool used = false;
            // Hands out the argument once. A '*' in the specifier uses it up, leaving none for the
            // value, which then becomes the placeholder.
            const auto take = [&]() -> const FormatArg* { return used ? nullptr : (used = true, arg); };
            std::size_t p = 0;
            out += inner.empty() ? std::string(BAD_ARGUMENT) : formatSpec(inner, p, take);
            // Characters after the conversion are an error too: "%1!dx!" prints the number and
            // then the placeholder.
            if (p != inner.size()) out += BAD_ARGUMENT;
            pos = close + 1;
            continue;
        }
        if (arg == nullptr) {
            out += BAD_ARGUMENT;
        } else if (arg->kind() == FormatArg::Kind::Text) {
            out += arg->text();
        } else {
            // Without an embedded specifier, the argument's kind picks the conversion.
            out += formatOne(Spec{"", -1, -1,
                                  arg->kind() == FormatArg::Kind::Real       ? 'g'
                                  : arg->kind() == FormatArg::Kind::Unsigned ? 'u'
                                                                             : 'd'},
                             arg);
        }
    }
    return out;
}

} // namespace platform
