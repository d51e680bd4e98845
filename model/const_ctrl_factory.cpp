#include "model/const_ctrl_factory.h"

#include "model/const_ctrl_korin.h"
#include "model/const_ctrl_lumis.h"
#include "model/const_ctrl_parvo.h"
#include "model/const_ctrl_sorna.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/const_ctrl_tavels.h"
#include "model/const_ctrl_tavelxs.h"

namespace {

template <class Model>
std::unique_ptr<CConstCtrl_Base> make()
{
    return std::make_unique<Model>();
}

struct ModelRow {
    int FirstCode;
    int LastCode;     // FirstCode + 1 for a 2.5-inch/3.5-inch pair
    std::unique_ptr<CConstCtrl_Base> (*Make)();
};

constexpr ModelRow kModels[] = {
    {0, 1, make<CConstCtrl_TAVELXS>},
    {2, 3, make<CConstCtrl_TAVELS>},
    {4, 4, make<CConstCtrl_KORIN>},
    {5, 5, make<CConstCtrl_TAVELMH>},
    {6, 6, make<CConstCtrl_LUMIS>},
    {7, 8, make<CConstCtrl_PARVOS_S0>},
    {9, 10, make<CConstCtrl_PARVOS_S1>},
    {11, 11, make<CConstCtrl_PARVOM_M2>},
    {12, 12, make<CConstCtrl_PARVOM_M3>},
    {13, 13, make<CConstCtrl_PARVOH_H>},
    {14, 14, make<CConstCtrl_SORNAH_H>},
    {15, 15, make<CConstCtrl_SORNAM_M3>},
    {16, 17, make<CConstCtrl_SORNAS_S2>},
    {18, 19, make<CConstCtrl_SORNAS_S1>},
    {20, 21, make<CConstCtrl_SORNAS_S0>},
    {22, 23, make<CConstCtrl_SORNAS_XS>},
};

} // namespace

std::unique_ptr<CConstCtrl_Base> CreateConstCtrl(int modelCode)
{
    for (const ModelRow& row : kModels) {
        if (modelCode < row.FirstCode || modelCode > row.LastCode) continue;
        std::unique_ptr<CConstCtrl_Base> model = row.Make();
        if (row.LastCode != row.FirstCode) model->Set_BaseUnit_DriveType(modelCode - row.FirstCode);
        return model;
    }
    return std::make_unique<CConstCtrl_KORIN>();
}
