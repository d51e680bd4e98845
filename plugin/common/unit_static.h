// A unit's picture cell in the wiring and LAN figures: the picture control
// with the unit it shows; its state word is the cell's shading.
#pragma once

#include <string>

#include "plugin/common/image_tool.h"

namespace plugin {

class CConstData;

class CUnitStatic : public CImageStatic {
public:
    CConstData* m_pUnit = nullptr;
    // The other half of a two-half drive box placed in the same cell.
    CConstData* m_pUnit2 = nullptr;
    std::string m_ToolTip;
};

} // namespace plugin
