/*
 * Turns a unit number into its id text, 7 into "#07".
 */
#include "model/const_data.h"

#include <cstdio>

namespace model {

std::string formatUnitId(int number)
{
    // The longest int, -2147483648, needs 13 bytes here with the sign, "#" and end mark.
    char text[16];
    std::snprintf(text, sizeof text, "#%02d", number);
    return text;
}

} // namespace model
