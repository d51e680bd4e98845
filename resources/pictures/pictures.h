// The enterprise pictures drawn by code: every drive-box kind, the hub box,
// the controller, the port cells and their label overlays, as palette PNGs.
#pragma once

#include <string>
#include <vector>

namespace pictures {

struct Picture {
    int id;
    int width;
    int height;
    bool overlay; // has a transparent colour
    std::string png;
};

// Every picture, in id order; the same bytes on every run.
std::vector<Picture> drawPictures();

} // namespace pictures
