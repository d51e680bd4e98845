/*
 * Turns a result code into a text id through a table of code ranges and shows that text in a box.
 * Both functions search the same table, so the id and the inserted names come from one row. A code
 * outside the table has no row: it gets the system error text and no names.
 */
#include "app/result_message.h"

#include <string>

#include "model/settings.h"
#include "platform/core/format.h"
#include "resources/strings.h"
#include "resources/text_ids.h"

namespace {

constexpr int LANGUAGE_STEP = 1024;

// One row per result code range: the text of the first code, the drive-box
// rows inserted as %1 and %2 (-1: none).
struct MessageRow {
    int first, last;
    int textId;
    int insert1 = -1, insert2 = -1;
};

// The first matching row wins, and both ends belong to the range. Codes 55 and 56 share text 6109
// and differ only in the name inserted; 41 to 46 lie in a gap and count as unknown.
constexpr MessageRow MESSAGES[] = {
    {1, 1, 6601, BOX_KVB}, {2, 2, 6602, BOX_KVQ},   {3, 3, 6603, BOX_KVC},
    {4, 31, 6604},         {32, 32, 6632, BOX_KVC}, {33, 40, 6633},
    {47, 48, 6647},        {51, 51, 6104, BOX_KVD}, {52, 53, 6105},
    {54, 54, 6700},        {55, 55, 6109, BOX_KVE}, {56, 56, 6109, BOX_KVF},
    {57, 67, 6657},        {68, 68, 6668, BOX_KVG}, {69, 69, 6669, BOX_KVF, BOX_KVG},
};

const MessageRow* messageRow(int code)
{
    for (const MessageRow& r : MESSAGES)
        if (code >= r.first && code <= r.last) return &r;
    return nullptr;
}

} // namespace

namespace editor {

int resultTextId(int code)
{
    const MessageRow* row = messageRow(code);
    // Texts follow one another within a range: code 10 is in the row from 4, so 6604 + 6 = 6610.
    return row == nullptr ? resources::IDS_SYSTEM_ERROR : row->textId + (code - row->first);
}

void showResultMessage(platform::MessageHost& host, int language, int code)
{
    const MessageRow* row = messageRow(code);
    const auto id = static_cast<unsigned>(resultTextId(code) + LANGUAGE_STEP * language);
    std::string text(resources::text(id));
    if (row != nullptr && row->insert1 >= 0) {
        // A row with one name passes an empty string for %2.
        const std::string second = row->insert2 >= 0 ? BoxDispName[row->insert2] : std::string();
        text = platform::formatMessage(text, {BoxDispName[row->insert1], second});
    }
    host.DoMessageBox(text, platform::box::OK | platform::box::ICON_STOP, id);
}

} // namespace editor
