// The converter's process-wide last error (0 to 22) and its fixed texts.
#pragma once

namespace dmpcnv {

enum ErrorCode : int {
    kNormalEnd = 0,
    kZlibLoad = 1,
    kZlibLoad2 = 2,
    kZlibVersionMissing = 3,
    kZlibInflateInitMissing = 4,
    kZlibInflateMissing = 5,
    kZlibInflateEndMissing = 6,
    kTar32Load = 7,
    kTar32Load2 = 8,
    kTar32TarMissing = 9,
    kMakeDirectory = 10,
    kFileSize = 11,
    kIllegalOption = 12,
    kEssentialOption = 13,
    kNotSystemDump = 14,
    kInvalidDataHeader = 15,
    kOpenFile = 16,
    kReadFile = 17,
    kCreateFile = 18,
    kWriteFile = 19,
    kInsufficientMemory = 20,
    kNoEffectiveData = 21,
    kSeekFile = 22,
};

enum class Language { Japanese = 0, English = 1 };

// The text of a code; any code outside 0 to 22 gives the "unknown" text.
// The English texts are the ones the converter has always returned.
const char* GetDmpcnvErrorText(int code, Language language = Language::English);

void DmpcnvSetLastError(int code);
int DmpcnvGetLastError();

} // namespace dmpcnv
