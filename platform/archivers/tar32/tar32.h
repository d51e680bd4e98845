// tar32.so: our tar archiver, loaded at run time by file name. One entry,
// Tar, runs one command line:
//   [--display-dialog=N] [--message-loop=N] -c|-x [-v] [-f] [-z] "<archive>" [-o "<folder>"] member...
// (or the key form "cvfZ"/"xvf" in place of the dashed options). Member names
// and wildcards are relative to the -o folder ("\" or "/" separators): a
// wildcard may stand in the last part of a name, a folder goes in whole.
// Packing writes a gzip tar through a temporary file; unpacking writes only the
// members asked for (all when none is named), and refuses links, absolute
// names and ".." so that nothing lands outside the folder.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Returns 0 on success or one of the codes below; a message (the verbose
   listing, or what failed) goes to output, at most outputSize bytes with the
   terminating zero. window is not used. */
int Tar(void* window, const char* commandLine, char* output, unsigned int outputSize);

/* The library's file version, "a.b.c.d". */
extern const char tar32FileVersion[]; // NOLINT(readability-identifier-naming): the exported name

#ifdef __cplusplus
}

namespace tar32 {
constexpr int OK = 0;
constexpr int COMMAND_LINE = 0x8001;   // a command line it cannot take
constexpr int CANNOT_OPEN = 0x8002;    // the archive or the folder is not there
constexpr int CANNOT_WRITE = 0x8003;   // a file could not be written
constexpr int UNSAFE_MEMBER = 0x8004;  // a link, an absolute name or ".."
constexpr int BROKEN_ARCHIVE = 0x8005; // the archive ends or breaks inside
constexpr int NOT_ARCHIVE = 0x8018;    // the file is no tar archive
} // namespace tar32
#endif
