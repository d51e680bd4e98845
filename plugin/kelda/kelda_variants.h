// The library's variant table: the five models of the newer family.
#pragma once

#include "plugin/kelda/const_ctrl_kelda.h"

#include <array>
#include <memory>

namespace plugin::kelda {

struct KeldaVariant {
    int modelCode;
    const char* name;
    std::unique_ptr<CConstCtrlKELDA> (*createModel)();
    bool startsFromDump; // only HN has a dump analyzer
};

extern const std::array<KeldaVariant, 5> VARIANTS;

// The row of a model code, or null when the library does not serve it.
const KeldaVariant* findVariant(int modelCode);

} // namespace plugin::kelda
