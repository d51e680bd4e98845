// The text of libarchive's last failure on an archive object, never empty:
// libarchive leaves its message unset on some failures (a gzip cut inside its
// trailer among them), and a null message must not reach a std::string.
#pragma once

#include <archive.h>

#include <string>

namespace archivers {

// libarchive's message, or `fallback` when it gives none.
inline std::string archiveMessage(struct archive* a, const char* fallback)
{
    const char* text = a ? archive_error_string(a) : nullptr;
    return text && *text ? std::string(text) : std::string(fallback);
}

} // namespace archivers
