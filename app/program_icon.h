#pragma once
// The program's icon (resource 256), drawn by us: a dark array enclosure with
// the status band's colour at its top and three drive slots with their lamps.
#include "platform/core/canvas.h"

// Paints the icon over the whole square of size x size pixels.
void DrawProgramIcon(platform::Canvas& canvas, int size);
