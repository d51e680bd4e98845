#include "app/model_table.h"

namespace {

constexpr const char* voks = "NELK_VOKS.dll";
constexpr const char* kelda = "NELK_KELDA.dll";

} // namespace

const ModelRow ModelTable[MODEL_ROW_COUNT + 1] = {
    {0x100, 0x413, voks, LOG_KIND_TGZ, 0},
    {0x100104, 0, kelda, 0, 0},
    {0x100100, 0, kelda, LOG_KIND_TGZ | LOG_KIND_DMP, 0},
    {0x100101, 0, kelda, 0, 0},
    {0x100102, 0, kelda, 0, 0},
    {0x100103, 0, kelda, 0, 0},
    {22, 0x410, nullptr, 0, 0},
    {23, 0x411, nullptr, 0, 0},
    {20, 0x410, nullptr, 0, 0},
    {21, 0x411, nullptr, 0, 0},
    {18, 0x410, nullptr, 0, 0},
    {19, 0x411, nullptr, 0, 0},
    {16, 0x410, nullptr, 0, 0},
    {17, 0x411, nullptr, 0, 0},
    {15, 0, nullptr, 0, 0},
    {14, 0, nullptr, 0, 0},
    {7, 0x410, nullptr, 0, 0},
    {8, 0x411, nullptr, 0, 0},
    {9, 0x410, nullptr, 0, 0},
    {10, 0x411, nullptr, 0, 0},
    {11, 0, nullptr, 0, 0},
    {12, 0, nullptr, 0, 0},
    {13, 0, nullptr, 0, 0},
    {0, 0x410, nullptr, LOG_KIND_DAT, 0},
    {1, 0x411, nullptr, LOG_KIND_DAT, 0},
    {2, 0x410, nullptr, LOG_KIND_DAT, 0},
    {3, 0x411, nullptr, LOG_KIND_DAT, 0},
    {5, 0, nullptr, LOG_KIND_DAT, 0},
    {4, 0, nullptr, 0, 0},
    {6, 0x412, nullptr, 0, 0},
    {-1, 0, nullptr, 0, 0},
};

int ModelCodeToCtlRow(int code)
{
    switch (code) {
    case 0: case 1: return 0;
    case 2: case 3: return 1;
    case 5: return 2;
    case 4: case 6: return 3;
    case 7: case 8: return 4;
    case 9: case 10: return 5;
    case 11: return 6;
    case 12: return 7;
    case 13: return 8;
    case 14: return 9;
    case 15: return 10;
    case 16: case 17: return 11;
    case 18: case 19: return 12;
    case 20: case 21: return 13;
    case 22: case 23: return 14;
    case 0x100: return 15;
    case 0x100100: return 16;
    case 0x100101: return 17;
    case 0x100102: return 18;
    case 0x100103: return 19;
    case 0x100104: return 20;
    default: return 21;
    }
}
