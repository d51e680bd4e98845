/*
 * Packs the converter's output in two Tar calls, the second of which takes in the archive made by
 * the first. Each call checks its quoted paths, builds a command line to suit the archiver's
 * version, and logs the command and its result. The first failure ends the work.
 */
#include "dumpconv/archive.h"

#include "dumpconv/log.h"
#include "dumpconv/util.h"

#include <cstring>

namespace dmpcnv {
namespace {

bool TarStep(Tar32Library& tar32, const std::string& archive, const std::string& baseFolder, const std::string& members)
{
    if (!CanQuoteForTar(archive) || !CanQuoteForTar(baseFolder)) return false;
    // The probe has to precede the command line, whose form depends on tar32.version.
    tar32.ProbeVersion();
    const std::string command = TarPackCommand(tar32.version, archive, baseFolder, members);
    WriteDmpcnvLog("tar32.dll API Start. Option=%s", command.c_str());
    char message[2048] = {};
    // The limit of 2047 leaves the last of the 2048 zeroed bytes alone, so strlen below finds an
    // end.
    int r = tar32.Tar(nullptr, command.c_str(), message, 2047);
    WriteDmpcnvLog("tar32.dll API End. ret=%d", r);
    if (r == 0) return true;
    size_t n = std::strlen(message);
    // The line feed goes first, since in a CR LF ending it hides the carriage return.
    if (n > 0 && message[n - 1] == '\n') message[--n] = '\0';
    if (n > 0 && message[n - 1] == '\r') message[--n] = '\0';
    WriteDmpcnvLog("!!! compress Error !!! ret=%d(msg=%s)", r, message);
    return false;
}

} // namespace

bool CanQuoteForTar(const std::string& text)
{
    return !text.empty() && text.find('"') == std::string::npos;
}

std::string TarPackCommand(const std::string& version, const std::string& archive, const std::string& baseFolder,
                           const std::string& members)
{
    // rfind from position 0 tests the start only: "0.95" gets the first form, "2.0.5" the second.
    std::string command = version.rfind("0.", 0) == 0 ? "--display-dialog=0 cvfZ" : "--display-dialog=0 -c -z";
    // The archiver takes member names relative to -o, so the process's
    // current folder is never changed.
    command += " \"" + archive + "\" -o \"" + baseFolder + "\" " + members;
    return command;
}

std::string ResolveArchivePath(const DmpcnvOptions& options)
{
    const std::string& path = options.archivePath;
    if (!path.empty() && path[0] == '/') return path;
    return DmpcnvJoinPath(options.outputFolder, path);
}

bool MakeArchive(const DmpcnvOptions& options, Tar32Library& tar32)
{
    WriteDmpcnvLog("Making the tgz file.");
    const std::string base = options.outputFolder.empty() ? "." : options.outputFolder;
    if (!TarStep(tar32, DmpcnvJoinPath(base, "dkc200/dump/dump.tgz"), base, "dkc200/dump/*.dmp")) {
        WriteDmpcnvLog("!!! Error !!! Failed in the making of the dump.tgz file.");
        return false;
    }
    // dump.tgz must be complete by now, as it is a member here.
    if (!TarStep(tar32, ResolveArchivePath(options), base,
                 "dkc200/dump/dump.tgz dkc200/dump/wevdump*.tar dkc200/config")) {
        WriteDmpcnvLog("!!! Error !!! Failed in the making of fenu.tgz file or the specified file.");
        return false;
    }
    return true;
}

} // namespace dmpcnv
