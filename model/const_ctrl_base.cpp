// The model object itself, the base forms of its virtual interface and the
// settings and button it is handed.
#include "model/const_ctrl_base.h"

namespace model {

CConstCtrl_Base::CConstCtrl_Base() = default;

CConstCtrl_Base::~CConstCtrl_Base() = default;

void CConstCtrl_Base::Create_LP_Data_Default(std::string) {}

int CConstCtrl_Base::CheckRackUnitSize(int rackIndex, int size)
{
    return checkRackSize(rackIndex, size, 2);
}

int CConstCtrl_Base::AddRack(int, int)
{
    return 0;
}

int CConstCtrl_Base::GetSelectKindSet(int, int, int, std::string)
{
    return 0;
}

void CConstCtrl_Base::Set_UnitNameSettings(CUnitNameSettings) {}

int CConstCtrl_Base::logiCellId(int path, int height)
{
    return logicalCellId(path, height, GetPathCount());
}

int CConstCtrl_Base::logiCellIdOrZero(Slot place)
{
    return place == Slot{} ? 0 : logiCellId(place.Path, place.Height);
}

void CConstCtrl_Base::Set_UnitNameSettings_Base(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

void CConstCtrl_Base::enableCreateButton(bool on) const
{
    if (m_pCreateButton) m_pCreateButton->enable(on);
}

} // namespace model
