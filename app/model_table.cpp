/*
 * Copies the model catalogue into a table with a closing row, and looks up controller rows there.
 */
#include "app/model_table.h"

const std::array<ModelRow, MODEL_ROW_COUNT + 1> MODEL_TABLE = [] {
    std::array<ModelRow, MODEL_ROW_COUNT + 1> table{};
    std::size_t i = 0;
    for (const model::ModelEntry& entry : model::modelCatalogue())
        table[i++] = ModelRow{entry.code, entry.listSuffix, entry.library, entry.logKinds, 0};
    // The loop leaves i just past the last entry.
    table[i] = ModelRow{-1, 0, nullptr, 0, 0};
    return table;
}();

int ModelCodeToCtlRow(int code)
{
    return model::controllerRowOf(code);
}
