#pragma once
// Window icons that we paint ourselves, one bitmap per size.
#include <functional>
#include <initializer_list>

#include <wx/iconbndl.h>

#include "platform/core/canvas.h"

namespace platform::wx {

// paint(canvas, size) fills a size x size square; one icon for each size.
wxIconBundle paintedIcons(const std::function<void(Canvas&, int size)>& paint, std::initializer_list<int> sizes);

} // namespace platform::wx
