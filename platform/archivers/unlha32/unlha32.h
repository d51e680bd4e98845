// UNLHA32.so: LHA extraction over libarchive, loaded at run time by file name
// from the program folder. Only `Unlha` is exported, with C linkage.
//
// Command line:  x|e [-switch ...] ARCHIVE [DESTDIR/] MEMBER ...
//   Tokens are separated by blanks; a token in double quotes may hold blanks.
//   Switches (unquoted tokens beginning with '-') are accepted and ignored.
//   DESTDIR, recognised by its trailing '/' (or '\'), must be an existing
//   folder; without it the current folder is used.
//   Each MEMBER is a plain file name ('\' counts as '/'; no folder part, no
//   "." or ".."). The first regular file of the archive whose last path
//   component equals it (ASCII case ignored) is written to DESTDIR/MEMBER;
//   the path stored in the archive is never used, and links, folders and
//   devices are never extracted. Outputs appear only when every member was
//   extracted whole (written to a temporary file, then renamed).
#pragma once

#include <cstdint>

extern "C" {
// window is ignored (no progress window). output receives a one-line report,
// always NUL-terminated when outputSize > 0. Returns 0 on success.
int Unlha(void* window, const char* commandLine, char* output, uint32_t outputSize);
typedef int (*UnlhaFunction)(void* window, const char* commandLine, char* output, uint32_t outputSize);
}

namespace unlha32 {

constexpr int OK = 0;
constexpr int BAD_COMMAND = 0x8001;  // unknown command, missing archive or member, unsafe member name
constexpr int NO_FOLDER = 0x8002;    // the destination folder does not exist
constexpr int CANNOT_OPEN = 0x8003;  // the archive cannot be opened
constexpr int NOT_ARCHIVE = 0x8004;  // not an LHA archive, or its headers are broken
constexpr int NOT_FOUND = 0x8005;    // a member is not in the archive as a regular file
constexpr int BROKEN_DATA = 0x8006;  // a member's data is truncated or fails its CRC
constexpr int CANNOT_WRITE = 0x8007; // an output cannot be created or written

} // namespace unlha32
