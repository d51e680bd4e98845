#include "plugin/kelda/kelda_variants.h"

namespace plugin::kelda {

namespace {

template <typename Model>
std::unique_ptr<CConstCtrlKELDA> create()
{
    return std::make_unique<Model>();
}

} // namespace

const std::array<KeldaVariant, 5> VARIANTS = {{
    {MODEL_HN, "HN", create<CConstCtrlKELDAHN>, true},
    {MODEL_MN, "MN", create<CConstCtrlKELDAMN>, false},
    {MODEL_SN, "SN", create<CConstCtrlKELDASN>, false},
    {MODEL_S1N, "S1N", create<CConstCtrlKELDAS1N>, false},
    {MODEL_MH4, "MH4", create<CConstCtrlKELDAMH4>, false},
}};

const KeldaVariant* findVariant(int modelCode)
{
    for (const KeldaVariant& v : VARIANTS)
        if (v.modelCode == modelCode) return &v;
    return nullptr;
}

} // namespace plugin::kelda
