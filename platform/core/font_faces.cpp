#include "platform/core/font_faces.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace platform {

namespace {

struct FaceRow {
    std::string_view from;
    std::string_view to;
};

// Fixed-pitch gothic faces to the fixed IPA face, proportional ones to the
// proportional IPA face.
constexpr FaceRow faceTable[] = {
    {"MS Gothic", "IPAGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"}, // ＭＳ ゴシック
    {"MS PGothic", "IPAPGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAPGothic"}, // ＭＳ Ｐゴシック
    {"MS UI Gothic", "IPAPGothic"},
    {"Meiryo", "IPAPGothic"},
    {"Meiryo UI", "IPAPGothic"},
    {"\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA", "IPAPGothic"}, // メイリオ
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Segoe UI", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
};

bool sameFace(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                   == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string fontFaceFor(std::string_view face)
{
    for (const auto& row : faceTable)
        if (sameFace(row.from, face))
            return std::string(row.to);
    return std::string(face);
}

} // namespace platform
