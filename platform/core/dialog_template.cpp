/*
 * Finds controls by id and scales dialog units to pixels, with one rounding helper behind both
 * conversions.
 */
#include "platform/core/dialog_template.h"

namespace platform {

const ControlTemplate* DialogTemplate::find(int wanted) const
{
    for (const auto& c : controls)
        if (c.id == wanted) return &c;
    return nullptr;
}

namespace {

int mulDivRound(int value, int mul, int div)
{
    const long long p = static_cast<long long>(value) * mul;
    // Halves round away from zero for either sign: 7 * 6 / 4 gives (42 + 2) / 4 = 11, and -7 gives
    // -11.
    return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}

} // namespace

Rect dluToPixels(Rect dlu, BaseUnits u)
{
    return {mulDivRound(dlu.x, u.x, 4), mulDivRound(dlu.y, u.y, 8), mulDivRound(dlu.w, u.x, 4),
            mulDivRound(dlu.h, u.y, 8)};
}

Size dluToPixels(Size dlu, BaseUnits u)
{
    return {mulDivRound(dlu.w, u.x, 4), mulDivRound(dlu.h, u.y, 8)};
}

BaseUnits baseUnitsFor(int widthOf52Letters, int lineHeight)
{
    return {(widthOf52Letters / 26 + 1) / 2, lineHeight};
}

} // namespace platform
