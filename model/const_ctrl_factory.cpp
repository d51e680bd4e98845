#include "model/const_ctrl_factory.h"

#include "model/const_ctrl_korin.h"
#include "model/const_ctrl_lumis.h"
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
