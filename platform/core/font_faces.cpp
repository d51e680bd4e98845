#include "platform/core/font_faces.h"

#include "platform/core/ascii.h"

namespace platform {

namespace {

struct FaceRow {
    std::string_view from;
    std::string_view to;
};

// Fixed-pitch gothic faces to the fixed IPA face, proportional ones to the
// proportional IPA face.
constexpr FaceRow FACE_TABLE[] = {
    {"MS Gothic", "IPAGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"}, // ＭＳ ゴシック
    {"MS PGothic", "IPAPGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     "IPAPGothic"}, // ＭＳ Ｐゴシック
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

} // namespace

std::string fontFaceFor(std::string_view face)
{
    for (const auto& row : FACE_TABLE)
        if (equalsNoCase(row.from, face)) return std::string(row.to);
    return std::string(face);
}

std::string narrowFace()
{
    // Latin letters and digits narrower than in any face above; Japanese
    // characters, which it lacks, come from IPA Gothic through fontconfig.
    return "Nimbus Sans Narrow";
}

} // namespace platform
