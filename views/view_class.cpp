/*
 * Describes the layout of each configuration view as one row of a constant table and finds the row
 * for a given model. logicalViewFor and physicalViewFor turn the model code into a view family,
 * combine it with the path or rack count to get a class name, and look that name up with
 * findViewClass. The reduced MH views are reached by position instead, so the order of the table
 * matters. Nothing here changes at run time, and the pointers handed out refer to the table
 * itself.
 */
#include "views/view_class.h"

#include <array>

#include "model/model_catalogue.h"

namespace views {

namespace {

constexpr Side L = Side::Logical;
constexpr Side P = Side::Physical;
// Four times -1, the same filler that pads the shorter row lists below. The logical H and M, QZ
// and MH views use it.
constexpr std::array<int, 4> NO_ROWS{-1, -1, -1, -1};

// Cell texts of the logical views.
constexpr TextRule LOGI_ONE_BLANK{.gap = 1};
// Fields not named in these rules keep the defaults of TextRule. Designated initialisers must
// follow the declaration order of the fields, so a new one has to be inserted at its proper place.
constexpr TextRule LOGI_QZ{.gap = 2};
constexpr TextRule LOGI_PARVO_S{.ctlGap = 1, .gap = 5};
constexpr TextRule LOGI_SORNA_S{.ctlGap = 1, .gap = 4};
constexpr TextRule LOGI_XS{.ctlGap = 1, .gap = 2, .slashGap = 2};
constexpr TextRule LOGI_S{.ctlGap = 1, .gap = 2, .slashGap = 2, .kvcHalves = true, .kvdShort = true};
constexpr TextRule LOGI_MH{.gap = 2, .slashGap = 2, .kvcHalves = true, .kvdShort = true};
// Cell texts of the physical views.
constexpr TextRule PHYSI_PARVO{.ctlGap = 5, .ctlUnitId = false, .gap = 5};
// Differs from PHYSI_PARVO only in the gap, 4 instead of 5.
constexpr TextRule PHYSI_SORNA{.ctlGap = 5, .ctlUnitId = false, .gap = 4};
constexpr TextRule PHYSI_PARVO_S{.ctlGap = 1, .ctlRack0Only = true, .gap = 5};
constexpr TextRule PHYSI_SORNA_S{.ctlGap = 1, .ctlRack0Only = true, .gap = 4, .gapRack1 = 5};
constexpr TextRule PHYSI_QZ{.gap = 4, .slashGap = 4, .qzPairs = true};
constexpr TextRule PHYSI_XS{.ctlGap = 1, .ctlRack0Only = true, .gap = 4};
constexpr TextRule PHYSI_S{.ctlGap = 1, .gap = 4, .kvdShort = true};
constexpr TextRule PHYSI_MH_REDUCED{.ctlGap = 5, .ctlUnitId = false, .gap = 5};
constexpr TextRule PHYSI_MH10{.ctlGap = 5, .ctlUnitId = false, .gap = 4, .kvdShort = true};

// The widths fit the columns placed in them: ten racks from x 12 at a pitch of 78 end at 792,
// inside 807, and eight paths at a pitch of 62 end at 508, inside 522.
constexpr platform::Size NARROW{261, 302};
constexpr platform::Size EIGHT_PATH{522, 302};
constexpr platform::Size TEN_RACK{807, 302};
constexpr platform::Size reduced(int racks)
{
    // 12 to the left, 78 per rack and 15 to the right. Three racks give 261, the width of NARROW,
    // and nine give 729; ten would give the 807 of TEN_RACK. The height is 12 less than in the
    // other layouts because these views have 20 heights instead of 21.
    return {27 + 78 * racks, 290};
}

// Supplies what the logical rows share: 21 heights, the two y values 270 and 288, and no rack
// field. The pitch fills two neighbouring fields. The values are positional, so their order must
// match the members of ViewClass.
#define LOGI(name, tpl, size, cols, numbering, x0, pitch, pad, rows, text, over, blue, arrayArg, taken, takesBlue,     \
             cleared, counts, wide)                                                                                    \
    ViewClass                                                                                                          \
    {                                                                                                                  \
        name, L, tpl, size, cols, 21, numbering, x0, pitch, pitch, 270, 288, 0, pad, rows, text, over, blue, arrayArg, \
            true, taken, takesBlue, cleared, counts, RackField::None, true, wide                                       \
    }
// The physical counterpart: the numbering is fixed to Grid and there are no slot counts, while the
// rack field and its y position are given per view.
#define PHYSI(name, tpl, size, racks, x0, pitch, fieldY, pad, rows, text, over, blue, arrayArg, taken, takesBlue,      \
              cleared, field, wide)                                                                                    \
    ViewClass                                                                                                          \
    {                                                                                                                  \
        name, P, tpl, size, racks, 21, Numbering::Grid, x0, pitch, pitch, 270, 288, fieldY, pad, rows, text, over,     \
            blue, arrayArg, true, taken, takesBlue, cleared, SlotCounts::None, field, true, wide                       \
    }
// Builds a whole row from the rack count. MH_REDUCED(4) is "CConstPhysiMH4Dlg" with template 118,
// width 339 and the last flag true; for 3 racks the flag is false, as in the other views 261 wide.
// The y values 258 and 276 lie 12 above those of the 21-height views.
#define MH_REDUCED(n)                                                                                                  \
    ViewClass                                                                                                          \
    {                                                                                                                  \
        "CConstPhysiMH" #n "Dlg", P, 114 + n, reduced(n), n, 20, Numbering::Grid, 12, 78, 78, 258, 276, 12, 0,         \
            {2, -1, -1, -1}, PHYSI_MH_REDUCED, 0, false, false, false, 0, false, 0, SlotCounts::None,                  \
            RackField::Clamp9, false, n > 3                                                                            \
    }

// Order matters from index 16 on: ten logical rows and six ten-rack rows come first, then MH3 to
// MH9 at 16 to 22, where physicalViewFor computes the index. A row inserted before them, or a
// change in their order, would make it return the wrong layout. Several views share a template
// number, 109 for instance, so the name is what identifies a row. The parentheses around the
// std::array values keep the preprocessor from splitting them at their commas.
const ViewClass CLASSES[] = {
    LOGI("CConstLogiPARVOHDlg", 146, EIGHT_PATH, 8, Numbering::EightPath, 12, 62, 0, NO_ROWS, LOGI_ONE_BLANK, 0, false,
         false, 0, false, 3, SlotCounts::None, true),
    LOGI("CConstLogiSORNAHDlg", 146, EIGHT_PATH, 8, Numbering::EightPath, 12, 62, 5, NO_ROWS, LOGI_ONE_BLANK, 0, false,
         false, 0, false, 3, SlotCounts::None, true),
    LOGI("CConstLogiPARVOMDlg", 144, NARROW, 2, Numbering::Grid, 12, 118, 0, NO_ROWS, LOGI_ONE_BLANK, 3, false, true, 3,
         false, 3, SlotCounts::None, false),
    LOGI("CConstLogiSORNAMDlg", 129, NARROW, 4, Numbering::Grid, 12, 59, 5, NO_ROWS, LOGI_ONE_BLANK, 0, false, false, 0,
         false, 5, SlotCounts::None, false),
    LOGI("CConstLogiQZDlg", 129, NARROW, 4, Numbering::Grid, 12, 59, 0, NO_ROWS, LOGI_QZ, 5, false, true, 5, false, 5,
         SlotCounts::QzMh, false),
    LOGI("CConstLogiMHDlg", 112, NARROW, 4, Numbering::Grid, 12, 59, 0, NO_ROWS, LOGI_MH, 5, true, true, 5, true, 5,
         SlotCounts::QzMh, false),
    LOGI("CConstLogiSDlg", 111, NARROW, 2, Numbering::TavelS, 12, 118, 0, (std::array<int, 4>{1, -1, -1, -1}), LOGI_S,
         1, true, true, 3, true, 3, SlotCounts::TavelS, false),
    LOGI("CConstLogiPARVOSDlg", 109, NARROW, 1, Numbering::Grid, 70, 120, 0, (std::array<int, 4>{4, 5, -1, -1}),
         LOGI_PARVO_S, 1, false, true, 2, false, 2, SlotCounts::None, false),
    LOGI("CConstLogiSORNASDlg", 109, NARROW, 1, Numbering::Grid, 70, 120, 5, (std::array<int, 4>{11, 12, 13, 14}),
         LOGI_SORNA_S, 0, false, false, 2, false, 2, SlotCounts::None, false),
    LOGI("CConstLogiXSDlg", 109, NARROW, 1, Numbering::Grid, 70, 120, 0, (std::array<int, 4>{0, -1, -1, -1}), LOGI_XS,
         1, false, true, 2, false, 2, SlotCounts::TavelXs, false),

    PHYSI("CConstPhysiPARVOHDlg", 127, TEN_RACK, 10, 12, 78, 12, 0, (std::array<int, 4>{8, -1, -1, -1}), PHYSI_PARVO, 0,
          false, false, 0, false, 5, RackField::Table, true),
    PHYSI("CConstPhysiSORNAHDlg", 127, TEN_RACK, 10, 12, 78, 12, 5, (std::array<int, 4>{9, -1, -1, -1}), PHYSI_SORNA, 0,
          false, false, 0, false, 5, RackField::Table, true),
    PHYSI("CConstPhysiPARVOMDlg", 127, TEN_RACK, 10, 12, 78, 12, 0, (std::array<int, 4>{6, 7, -1, -1}), PHYSI_PARVO, 3,
          false, true, 3, false, 5, RackField::Clamp9, true),
    PHYSI("CConstPhysiSORNAMDlg", 127, TEN_RACK, 10, 12, 78, 12, 5, (std::array<int, 4>{10, -1, -1, -1}), PHYSI_SORNA,
          0, false, true, 3, false, 5, RackField::Clamp9, true),
    PHYSI("CConstPhysiQZDlg", 127, TEN_RACK, 10, 12, 78, 12, 0, (std::array<int, 4>{3, -1, -1, -1}), PHYSI_QZ, 5, false,
          true, 5, false, 5, RackField::Clamp9, true),
    PHYSI("CConstPhysiMH10Dlg", 124, TEN_RACK, 10, 12, 78, 12, 0, (std::array<int, 4>{2, -1, -1, -1}), PHYSI_MH10, 5,
          true, true, 5, true, 5, RackField::Clamp9, true),
    MH_REDUCED(3),
    MH_REDUCED(4),
    MH_REDUCED(5),
    MH_REDUCED(6),
    MH_REDUCED(7),
    MH_REDUCED(8),
    MH_REDUCED(9),
    PHYSI("CConstPhysiSDlg", 113, NARROW, 3, 12, 78, 12, 0, (std::array<int, 4>{1, -1, -1, -1}), PHYSI_S, 1, true, true,
          3, true, 3, RackField::UpToTen, false),
    PHYSI("CConstPhysiPARVOSDlg", 110, NARROW, 2, 12, 120, 6, 0, (std::array<int, 4>{4, 5, -1, -1}), PHYSI_PARVO_S, 1,
          false, true, 2, false, 2, RackField::TwoRack, false),
    PHYSI("CConstPhysiSORNASDlg", 110, NARROW, 2, 12, 120, 6, 5, (std::array<int, 4>{11, 12, 13, 14}), PHYSI_SORNA_S, 0,
          false, true, 2, false, 2, RackField::TwoRack, false),
    PHYSI("CConstPhysiXSDlg", 110, NARROW, 2, 12, 120, 6, 0, (std::array<int, 4>{0, -1, -1, -1}), PHYSI_XS, 1, false,
          true, 2, false, 2, RackField::TwoRack, false),
};

#undef LOGI
#undef PHYSI
#undef MH_REDUCED

using model::ViewFamily;

// Both ends belong to the range: 3 and 9 are inside 3 to 9, while 2 and 10 are not.
bool inRange(int v, int first, int last)
{
    return v >= first && v <= last;
}

} // namespace

std::span<const ViewClass> viewClasses()
{
    // The span refers to the static table, so it may be kept without copying the rows.
    return CLASSES;
}

const ViewClass* findViewClass(std::string_view name)
{
    // Compares the text itself, exactly and with case, and stops at the first match. The selectors
    // below repeat the names as literals, so renaming a view in the table alone makes them return
    // null rather than fail to compile.
    for (const ViewClass& c : CLASSES)
        if (name == c.name) return &c;
    return nullptr;
}

const ViewClass* logicalViewFor(int pathCount, int modelCode)
{
    // The family only separates views with the same path count; the count itself is taken first.
    const ViewFamily family = model::viewFamilyOf(modelCode);
    const char* name = nullptr;
    switch (pathCount) {
    case 1:
        // XS serves a single path for every family other than ParvoS and SornaS.
        name = family == ViewFamily::ParvoS   ? "CConstLogiPARVOSDlg"
               : family == ViewFamily::SornaS ? "CConstLogiSORNASDlg"
                                              : "CConstLogiXSDlg";
        break;
    case 2: name = family == ViewFamily::ParvoM ? "CConstLogiPARVOMDlg" : "CConstLogiSDlg"; break;
    case 8:
        // Eight paths exist for the two H families only. For another family the name stays null
        // and so does the result, which the caller has to expect.
        if (family == ViewFamily::ParvoH) name = "CConstLogiPARVOHDlg";
        if (family == ViewFamily::SornaH) name = "CConstLogiSORNAHDlg";
        break;
    default:
        // Takes 4 and every count not listed above, so a count of 0 or 3 also gets a four-column
        // view. A family other than Mh and SornaM ends at QZ.
        name = family == ViewFamily::Mh       ? "CConstLogiMHDlg"
               : family == ViewFamily::SornaM ? "CConstLogiSORNAMDlg"
                                              : "CConstLogiQZDlg";
    }
    return name ? findViewClass(name) : nullptr;
}

const ViewClass* physicalViewFor(int rackCount, int modelCode)
{
    const ViewFamily family = model::viewFamilyOf(modelCode);
    // Two racks are settled before the family cases below, so a family other than ParvoS and
    // SornaS gets the XS layout here.
    if (rackCount == 2)
        return findViewClass(family == ViewFamily::ParvoS   ? "CConstPhysiPARVOSDlg"
                             : family == ViewFamily::SornaS ? "CConstPhysiSORNASDlg"
                                                            : "CConstPhysiXSDlg");
    // The S layout needs both conditions. With another rack count, except 2, family S drops
    // through to the QZ layout at the end.
    if (rackCount == 3 && family == ViewFamily::S) return findViewClass("CConstPhysiSDlg");
    // Only TAVEL MH numbers its places by 20 heights with fewer racks; the
    // other families keep their ten-rack layout at any rack count.
    if (family == ViewFamily::Mh && inRange(rackCount, 3, 9)) return &CLASSES[16 + (rackCount - 3)];
    // The rack count no longer matters here. Mh arrives with counts outside 3 to 9, such as 10,
    // and takes the full layout; families without a case of their own share QZ.
    switch (family) {
    case ViewFamily::Mh: return findViewClass("CConstPhysiMH10Dlg");
    case ViewFamily::ParvoH: return findViewClass("CConstPhysiPARVOHDlg");
    case ViewFamily::SornaH: return findViewClass("CConstPhysiSORNAHDlg");
    case ViewFamily::ParvoM: return findViewClass("CConstPhysiPARVOMDlg");
    case ViewFamily::SornaM: return findViewClass("CConstPhysiSORNAMDlg");
    default: return findViewClass("CConstPhysiQZDlg");
    }
}

} // namespace views
