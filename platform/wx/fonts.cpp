/*
 * Builds a wx font from a FontSpec, with narrow overriding the named face.
 */
#include "platform/wx/fonts.h"

#include "platform/core/font_faces.h"

namespace platform::wx {

wxFont makeFont(const FontSpec& spec)
{
    const wxString face = wxString::FromUTF8(spec.narrow ? narrowFace() : fontFaceFor(spec.face));
    wxFontInfo info =
        spec.pixelHeight > 0 ? wxFontInfo(wxSize(0, spec.pixelHeight)) : wxFontInfo(spec.tenthsOfPoint / 10.0);
    info.FaceName(face).Bold(spec.bold);
    return wxFont(info);
}

} // namespace platform::wx
