// The failure rule of every model operation: catch everything, trace
// "Class::Method  exception." with the values in use, raise it again.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace model {

// A model whose records are not where they must be (a KVC half without its
// partner where one is required). The editor shows the system error for it.
class ModelInternalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// printf-style text of the values a trace line carries (ints and C strings only).
std::string traceValues(const char* format, ...) __attribute__((format(printf, 1, 2)));

void traceException(const char* className, const char* method, const std::string& values);

// Runs body; on any failure traces the line (values() is asked only then,
// so it reports the step reached) and rethrows.
template <class Values, class Body>
decltype(auto) guarded(const char* className, const char* method, Values&& values, Body&& body)
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        traceException(className, method, values());
        throw;
    }
}

template <class Body>
decltype(auto) guarded(const char* className, const char* method, Body&& body)
{
    return guarded(
        className, method, [] { return std::string(); }, std::forward<Body>(body));
}

} // namespace model
