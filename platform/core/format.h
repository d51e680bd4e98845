// Type-checked text formatting: printf-style specifiers (format) and %1-style
// inserts (formatMessage). A specifier that does not fit its argument shows "<?>".
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// One argument: an integer, a floating value or a text (not owned: it lives
// for the call). Formats are program texts; user text only ever goes in here.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text };

    template <std::signed_integral T>
    FormatArg(T v) : kind_(Kind::Signed), signed_(v)
    {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : kind_(Kind::Unsigned), unsigned_(v) {}
    FormatArg(char c) : kind_(Kind::Signed), signed_(static_cast<unsigned char>(c)) {}
    FormatArg(double v) : kind_(Kind::Real), real_(v) {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s != nullptr ? s : "(null)") {}

    Kind kind() const { return kind_; }
    std::int64_t asSigned() const { return kind_ == Kind::Unsigned ? static_cast<std::int64_t>(unsigned_) : signed_; }
    std::uint64_t asUnsigned() const { return kind_ == Kind::Signed ? static_cast<std::uint64_t>(signed_) : unsigned_; }
    double real() const { return real_; }
    std::string_view text() const { return text_; }

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double real_ = 0;
    std::string_view text_;
};

using FormatArgs = std::initializer_list<FormatArg>;

// The shown placeholder for a missing or mismatched argument.
inline constexpr std::string_view BAD_ARGUMENT = "<?>";

// printf-style: %d %i %u %x %X %o %c %s %f %e %g %p %%, flags, width, precision
// (* takes an int argument) and length modifiers (h l ll I64 ... ignored).
std::string format(std::string_view fmt, FormatArgs args = {});

// %1 ... %99 insert an argument as text (a number in decimal); %1!05d! formats
// it printf-style; %% is a percent sign and %n a line break.
std::string formatMessage(std::string_view fmt, FormatArgs args = {});

} // namespace platform
