// File, folder and byte helpers shared by every part of the converter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dmpcnv {

class DumpInputFile;

// folder + "/" + name (no doubled separator); relative names use "/".
std::string DmpcnvJoinPath(const std::string& folder, const std::string& name);

// The file's size; failure sets 11 and logs.
bool DmpcnvGetFileSize(const std::string& path, uint64_t& size);

// The whole file; failure sets 11, 16 or 17 and gives none.
std::optional<std::vector<uint8_t>> DmpcnvReadWholeFile(const std::string& path);

// data.size() bytes of the open file, which is closed; failure sets 17.
bool DmpcnvReadOpenFile(DumpInputFile& file, std::vector<uint8_t>& data);

// Sets 20 and logs the internal-error line.
void DmpcnvReportNoMemory();

// Copies length bytes of the file `from` at fromAt to the file `to` at its
// position, which moves on. False with errno set.
bool DmpcnvCopyBytes(int from, uint64_t fromAt, int to, size_t length);

// One folder level; an existing folder is accepted, anything else there is code 10.
bool DmpcnvMakeDirectory(const std::string& path);

// Names in folder matching pattern (case-insensitive, files and folders),
// sorted by byte value. An empty pattern or no match gives an empty list.
std::vector<std::string> DmpcnvListFiles(const std::string& folder, const std::string& pattern);

bool IsHexText(const char* text, size_t n);

// n bytes as upper-case hex pairs without separators.
std::string HexDump(const uint8_t* bytes, size_t n);

void PutU32(uint8_t* p, uint32_t value);
void PutU16(uint8_t* p, uint16_t value);
void PutU16Split(uint8_t* high, uint8_t* low, uint16_t value);

} // namespace dmpcnv
