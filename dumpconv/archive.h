// The output archives: dkc200/dump/dump.tgz from the raw controller dumps,
// then the caller's archive from it, the management-module archives and the
// configuration folder, both through the archiver's Tar.
#pragma once

#include "dumpconv/library.h"
#include "dumpconv/options.h"

#include <string>

namespace dmpcnv {

// True when the text can stand between the double quotes of a Tar command
// line: nothing in it can end the quoted name early.
bool CanQuoteForTar(const std::string& text);

// The command line of one packing call, in the form the archiver's version asks for.
std::string TarPackCommand(const std::string& version, const std::string& archive, const std::string& baseFolder,
                           const std::string& members);

// The archive path as Tar gets it: a relative path lies under the output folder.
std::string ResolveArchivePath(const DmpcnvOptions& options);

bool MakeArchive(const DmpcnvOptions& options, Tar32Library& tar32);

} // namespace dmpcnv
