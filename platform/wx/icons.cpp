/*
 * Paints one 24-bit bitmap per requested size through the caller's function and bundles them as
 * icons.
 */
#include "platform/wx/icons.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>

#include "platform/wx/wx_canvas.h"

namespace platform::wx {

wxIconBundle paintedIcons(const std::function<void(Canvas&, int size)>& paint, std::initializer_list<int> sizes)
{
    wxIconBundle icons;
    for (int size : sizes) {
        wxBitmap bitmap(size, size, 24);
        {
            // The inner scope ends the DC, which releases the bitmap before it is copied.
            wxMemoryDC dc(bitmap);
            WxCanvas canvas(dc);
            paint(canvas, size);
        }
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        icons.AddIcon(icon);
    }
    return icons;
}

} // namespace platform::wx
