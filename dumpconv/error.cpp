/*
 * Turns a numeric error code into a fixed Japanese or English text, and keeps the last code set in
 * one process-wide variable. The texts sit in an array whose position is the code, so a lookup is
 * a bounds check and an index, with a fallback text for everything else. The lookup does not read
 * the stored code: a caller gets the code first and then passes it in.
 */
#include "dumpconv/error.h"

namespace dmpcnv {
namespace {

// Both strings are literals with static lifetime, so the pointers handed out stay valid and must
// not be freed.
struct ErrorText {
    const char* japanese;
    const char* english;
};

// Indexed by code.
const ErrorText ERROR_TEXTS[] = {
    {"正常終了。\n", "Normal End.\n"},
    {"zlib1.dllのロードに失敗しました。\n", "Failed to load zlib1.dll.\n"},
    {"zlib1.dllのロードに失敗しました。\n", "Failed to load zlib1.dll.\n"},
    {"zlib1.dll:: zlibVersion()の関数ポインタ取得に失敗しました。\n",
     "zlib1.dll:: Failed in the function pointer acquisition of zlibVersion().\n"},
    {"zlib1.dll:: inflateInit2_()の関数ポインタ取得に失敗しました。\n",
     "zlib1.dll:: Failed in the function pointer acquisition of inflateInit2_().\n"},
    {"zlib1.dll:: inflate()の関数ポインタ取得に失敗しました。\n",
     "zlib1.dll:: Failed in the function pointer acquisition of inflate().\n"},
    {"zlib1.dll:: inflateEnd()の関数ポインタ取得に失敗しました。\n",
     "zlib1.dll:: Failed in the function pointer acquisition of inflateEnd().\n"},
    {"tar32.dllのロードに失敗しました。\n", "Failed to load tar32.dll.\n"},
    {"tar32.dllのロードに失敗しました。\n", "Failed to load tar32.dll.\n"},
    {"tar32.dll:: Tar()の関数ポインタ取得に失敗しました。\n",
     "tar32.dll:: Failed in the function pointer acquisition of Tar().\n"},
    {"ディレクトリの作成に失敗しました。\n", "Failed to make the directory.\n"},
    {"ファイルサイズの取得に失敗しました。\n", "Failed in the acquisition of the file size.\n"},
    {"不正なオプションが設定されました。\n", "Illegal option set.\n"},
    {"必須オプションが不足しています。\n", "Essential option not enough.\n"},
    {"指定されたファイルはシステムダンプファイルではありません。\n", "The specified file is not system dump file.\n"},
    {"データヘッダが不正です。\n", "The data header is invalid.\n"},
    {"ファイルのオープンに失敗しました。\n", "Failed to open the file.\n"},
    {"ファイルの読み込みに失敗しました。\n", "Failed to read the file.\n"},
    {"ファイルの作成に失敗しました。\n", "Failed to create the file.\n"},
    {"ファイルの書き込みに失敗しました。\n", "Failed to write the file.\n"},
    {"メモリが不足しています。\n", "Insufficient memory.\n"},
    {"指定されたファイルには有効なデータがありません。\n", "The specified file does not have effective data.\n"},
    {"ファイルのシークに失敗しました。\n", "Failed to seek the file.\n"},
};
const ErrorText UNKNOWN_TEXT = {"不明なメッセージです。\n", "unkown message.\n"};

// Starts as success and keeps its value until the next set; reading does not clear it.
int g_lastError = kNormalEnd;

} // namespace

const char* GetDmpcnvErrorText(int code, Language language)
{
    // The bound comes from the array itself: 23 entries accept 0 to 22, while -1 and 23 take the
    // fallback. A new code needs its text at the matching position.
    const ErrorText& t =
        code >= 0 && code < int(sizeof ERROR_TEXTS / sizeof ERROR_TEXTS[0]) ? ERROR_TEXTS[code] : UNKNOWN_TEXT;
    return language == Language::Japanese ? t.japanese : t.english;
}

void DmpcnvSetLastError(int code)
{
    g_lastError = code;
}
int DmpcnvGetLastError()
{
    return g_lastError;
}

} // namespace dmpcnv
