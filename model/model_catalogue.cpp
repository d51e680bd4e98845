/*
 * Holds one constant table row per model and answers questions about a model code from it. Most
 * functions find the row with findModel and read a column, or go on through the row's family to
 * FAMILY_TRAITS for paths, racks, views and drag rules. Unknown codes are accepted: each function
 * has its own fallback, such as false, NO_CONTROLLER_ROW or the NOT_SERVED traits. A row without a
 * create function is known but not served by the editor. The tables are never written, so pointers
 * and references into them stay valid.
 */
#include "model/model_catalogue.h"

#include "model/const_ctrl_korin.h"
#include "model/const_ctrl_lumis.h"
#include "model/const_ctrl_parvo.h"
#include "model/const_ctrl_sorna.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/const_ctrl_tavels.h"
#include "model/const_ctrl_tavelxs.h"
#include "plugin/abi/plugin_abi.h"

namespace model {
namespace {

// Gives each controller class a plain function whose address fits a constant table. The caller
// owns the object it returns.
template <class Model>
std::unique_ptr<CConstCtrl_Base> make()
{
    return std::make_unique<Model>();
}

// Library rows name one of these in the place where served rows have a create function.
constexpr const char* VOKS = "NELK_VOKS.dll";
constexpr const char* KELDA = "NELK_KELDA.dll";

// Texts after the display name.
constexpr int SUFFIX25 = 0x410;      // "(2.5" drive deployment)"
constexpr int SUFFIX35 = 0x411;      // "(3.5" drive deployment)"
constexpr int SUFFIX_KVF = 0x412;    // "(KVF deployment)"
constexpr int SUFFIX_SERIES = 0x413; // " series"
constexpr std::array<int, 2> CAPTION25{6027, 0};
constexpr std::array<int, 2> CAPTION35{6028, 0};
constexpr std::array<int, 2> CAPTION_TAVEL_S25{6029, 0};
constexpr std::array<int, 2> CAPTION_TAVEL_S35{6030, 0};
constexpr std::array<int, 2> CAPTION_ONE{6031, 0};
// Two ids, the second being the one that CAPTION_ONE uses alone; FIGURE_KVF is built on FIGURE_ONE
// in the same way.
constexpr std::array<int, 2> CAPTION_KVF{6110, 6031};
constexpr std::array<int, 2> CAPTION_TAVEL_MH{6032, 0};
constexpr std::array<int, 2> CAPTION_NONE{0, 0};
constexpr std::array<int, 2> FIGURE25{6062, 0};
constexpr std::array<int, 2> FIGURE35{6063, 0};
constexpr std::array<int, 2> FIGURE_TAVEL_S25{6064, 0};
constexpr std::array<int, 2> FIGURE_TAVEL_S35{6065, 0};
constexpr std::array<int, 2> FIGURE_ONE{6066, 0};
constexpr std::array<int, 2> FIGURE_KVF{6110, 6066};
constexpr std::array<int, 2> FIGURE_OTHER{6067, 0};

using F = ModelFamily;
using P = ControllerPlace;
namespace R = controller_row;
using G = FigureClass;
// A row with this value matches any drive type in modelCodeOf.
constexpr int NONE = NO_DRIVE_TYPE;
// KORIN and LUMIS share the family Qz and its controller row, so wherever they differ the code
// itself has to be compared.
constexpr int KORIN = 4;
constexpr int LUMIS = 6;

// What the editor asks, by family.
using N = MountingNote;
// Also the answer of editorTraits for unknown codes. Keep rackButtons unset here, because
// rackDialogRow relies on it.
constexpr EditorTraits EDIT_LIBRARY{};
constexpr EditorTraits EDIT_TAVEL_XS{.slotCounts = true};
constexpr EditorTraits EDIT_TAVEL_S{.note = N::KvcKvd, .slotCounts = true};
constexpr EditorTraits EDIT_TAVEL_MH{.note = N::KvcKvd, .slotCounts = true, .rackButtons = true};
constexpr EditorTraits EDIT_KORIN{
    .note = N::Kvc, .rackButtons = true, .logicalNumbering = Numbering::LogicalQz, .checksDerivedSide = false};
constexpr EditorTraits EDIT_LUMIS{.note = N::KvcKvf, .slotCounts = true, .rackButtons = true, .namedByKvf = true};
constexpr EditorTraits EDIT_PARVO_SORNA_S{.note = N::KvfShown, .logicalNumbering = Numbering::LogicalQz};
constexpr EditorTraits EDIT_PARVO_M{.note = N::KvfShown, .rackButtons = true, .logicalNumbering = Numbering::LogicalQz};
// Differs from EDIT_SORNA_M only in dkb, Saved here and Loaded there; a change to the other fields
// probably concerns both.
constexpr EditorTraits EDIT_EIGHT_PATH{.note = N::KvfShown,
                                       .rackButtons = true,
                                       .logicalNumbering = Numbering::LogicalQz,
                                       .checksOnlyUnedited = true,
                                       .dkb = DkbCopy::Saved};
constexpr EditorTraits EDIT_SORNA_M{.note = N::KvfShown,
                                    .rackButtons = true,
                                    .logicalNumbering = Numbering::LogicalQz,
                                    .checksOnlyUnedited = true,
                                    .dkb = DkbCopy::Loaded};
constexpr EditorTraits EDIT_SORNA_XS{.logicalNumbering = Numbering::LogicalQz};

// Codes must be unique, since findModel stops at the first match. Row order matters too:
// modelCodeOf returns the first row that fits its family and drive type. OnPath models come as two
// rows, drive types 0 and 1, with the same controller class; the OffPath and library rows have no
// drive type.
constexpr ModelEntry MODELS[] = {
    {VOKS_MODEL, F::Enterprise, 15, NONE, P::Library, nullptr, VOKS, LOG_DUMP_ARCHIVE, SUFFIX_SERIES, CAPTION_NONE,
     G::Qz, FIGURE_OTHER, EDIT_LIBRARY},
    {KELDA_MH4, F::Newer, 20, NONE, P::Library, nullptr, KELDA, 0, 0, CAPTION_NONE, G::Qz, FIGURE_OTHER, EDIT_LIBRARY},
    {KELDA_HN, F::Newer, 16, NONE, P::Library, nullptr, KELDA, LOG_DUMP_ARCHIVE | LOG_SYSTEM_DUMP, 0, CAPTION_NONE,
     G::Qz, FIGURE_OTHER, EDIT_LIBRARY},
    {KELDA_MN, F::Newer, 17, NONE, P::Library, nullptr, KELDA, 0, 0, CAPTION_NONE, G::Qz, FIGURE_OTHER, EDIT_LIBRARY},
    {KELDA_SN, F::Newer, 18, NONE, P::Library, nullptr, KELDA, 0, 0, CAPTION_NONE, G::Qz, FIGURE_OTHER, EDIT_LIBRARY},
    {KELDA_S1_N, F::Newer, 19, NONE, P::Library, nullptr, KELDA, 0, 0, CAPTION_NONE, G::Qz, FIGURE_OTHER, EDIT_LIBRARY},
    {22, F::SornaS, R::SORNA_XS, 0, P::OnPath, make<CConstCtrl_SORNAS_XS>, nullptr, 0, SUFFIX25, CAPTION25, G::SornaXs,
     FIGURE25, EDIT_SORNA_XS},
    {23, F::SornaS, R::SORNA_XS, 1, P::OnPath, make<CConstCtrl_SORNAS_XS>, nullptr, 0, SUFFIX35, CAPTION35, G::SornaXs,
     FIGURE35, EDIT_SORNA_XS},
    {20, F::SornaS, R::SORNA_S0, 0, P::OnPath, make<CConstCtrl_SORNAS_S0>, nullptr, 0, SUFFIX25, CAPTION25, G::SornaS0,
     FIGURE25, EDIT_PARVO_SORNA_S},
    {21, F::SornaS, R::SORNA_S0, 1, P::OnPath, make<CConstCtrl_SORNAS_S0>, nullptr, 0, SUFFIX35, CAPTION35, G::SornaS0,
     FIGURE35, EDIT_PARVO_SORNA_S},
    {18, F::SornaS, R::SORNA_S1, 0, P::OnPath, make<CConstCtrl_SORNAS_S1>, nullptr, 0, SUFFIX25, CAPTION25, G::SornaS1,
     FIGURE25, EDIT_PARVO_SORNA_S},
    {19, F::SornaS, R::SORNA_S1, 1, P::OnPath, make<CConstCtrl_SORNAS_S1>, nullptr, 0, SUFFIX35, CAPTION35, G::SornaS1,
     FIGURE35, EDIT_PARVO_SORNA_S},
    {16, F::SornaS, R::SORNA_S2, 0, P::OnPath, make<CConstCtrl_SORNAS_S2>, nullptr, 0, SUFFIX25, CAPTION25, G::SornaS2,
     FIGURE25, EDIT_PARVO_SORNA_S},
    {17, F::SornaS, R::SORNA_S2, 1, P::OnPath, make<CConstCtrl_SORNAS_S2>, nullptr, 0, SUFFIX35, CAPTION35, G::SornaS2,
     FIGURE35, EDIT_PARVO_SORNA_S},
    {15, F::SornaM, R::SORNA_M3, NONE, P::OffPath, make<CConstCtrl_SORNAM_M3>, nullptr, 0, 0, CAPTION_ONE, G::SornaM3,
     FIGURE_ONE, EDIT_SORNA_M},
    {14, F::SornaH, R::SORNA_H, NONE, P::OffPath, make<CConstCtrl_SORNAH_H>, nullptr, 0, 0, CAPTION_ONE, G::Qz,
     FIGURE_OTHER, EDIT_EIGHT_PATH},
    {7, F::ParvoS, R::PARVO_S0, 0, P::OnPath, make<CConstCtrl_PARVOS_S0>, nullptr, 0, SUFFIX25, CAPTION25, G::ParvoS0,
     FIGURE25, EDIT_PARVO_SORNA_S},
    {8, F::ParvoS, R::PARVO_S0, 1, P::OnPath, make<CConstCtrl_PARVOS_S0>, nullptr, 0, SUFFIX35, CAPTION35, G::ParvoS0,
     FIGURE35, EDIT_PARVO_SORNA_S},
    {9, F::ParvoS, R::PARVO_S1, 0, P::OnPath, make<CConstCtrl_PARVOS_S1>, nullptr, 0, SUFFIX25, CAPTION25, G::ParvoS1,
     FIGURE25, EDIT_PARVO_SORNA_S},
    {10, F::ParvoS, R::PARVO_S1, 1, P::OnPath, make<CConstCtrl_PARVOS_S1>, nullptr, 0, SUFFIX35, CAPTION35, G::ParvoS1,
     FIGURE35, EDIT_PARVO_SORNA_S},
    {11, F::ParvoM, R::PARVO_M2, NONE, P::OffPath, make<CConstCtrl_PARVOM_M2>, nullptr, 0, 0, CAPTION_ONE, G::ParvoM2,
     FIGURE_ONE, EDIT_PARVO_M},
    {12, F::ParvoM, R::PARVO_M3, NONE, P::OffPath, make<CConstCtrl_PARVOM_M3>, nullptr, 0, 0, CAPTION_ONE, G::ParvoM3,
     FIGURE_ONE, EDIT_PARVO_M},
    {13, F::ParvoH, R::PARVO_H, NONE, P::OffPath, make<CConstCtrl_PARVOH_H>, nullptr, 0, 0, CAPTION_ONE, G::Qz,
     FIGURE_OTHER, EDIT_EIGHT_PATH},
    {0, F::TavelXs, R::TAVEL_XS, 0, P::OnPath, make<CConstCtrl_TAVELXS>, nullptr, LOG_SIMPLE_TRACE, SUFFIX25, CAPTION25,
     G::Xs, FIGURE25, EDIT_TAVEL_XS},
    {1, F::TavelXs, R::TAVEL_XS, 1, P::OnPath, make<CConstCtrl_TAVELXS>, nullptr, LOG_SIMPLE_TRACE, SUFFIX35, CAPTION35,
     G::Xs, FIGURE35, EDIT_TAVEL_XS},
    {2, F::TavelS, R::TAVEL_S, 0, P::OnPath, make<CConstCtrl_TAVELS>, nullptr, LOG_SIMPLE_TRACE, SUFFIX25,
     CAPTION_TAVEL_S25, G::S, FIGURE_TAVEL_S25, EDIT_TAVEL_S},
    {3, F::TavelS, R::TAVEL_S, 1, P::OnPath, make<CConstCtrl_TAVELS>, nullptr, LOG_SIMPLE_TRACE, SUFFIX35,
     CAPTION_TAVEL_S35, G::S, FIGURE_TAVEL_S35, EDIT_TAVEL_S},
    {5, F::TavelMh, R::TAVEL_MH, NONE, P::OffPath, make<CConstCtrl_TAVELMH>, nullptr, LOG_SIMPLE_TRACE, 0,
     CAPTION_TAVEL_MH, G::Mh10, FIGURE_OTHER, EDIT_TAVEL_MH},
    {KORIN, F::Qz, R::QZ, NONE, P::OffPath, make<CConstCtrl_KORIN>, nullptr, 0, 0, CAPTION_ONE, G::Qz, FIGURE_ONE,
     EDIT_KORIN},
    {LUMIS, F::Qz, R::QZ, NONE, P::OffPath, make<CConstCtrl_LUMIS>, nullptr, 0, SUFFIX_KVF, CAPTION_KVF, G::Qz,
     FIGURE_KVF, EDIT_LUMIS},
};
// A new row needs MODEL_COUNT raised with it, as modelCatalogue returns a span of that fixed size.
static_assert(std::size(MODELS) == MODEL_COUNT);

using D = DragRuleFamily;
using V = ViewFamily;

// What follows from the family. The library models never reach NELK's views;
// their rows give the answers of a code NELK does not serve.
struct FamilyTraits {
    DragRuleFamily dragRules;
    ViewFamily views;
    // For the TavelXs and TavelS families this and fixedRacks repeat the Paths and MaxRacks of the
    // controller's layout, so change them together.
    int paths;
    // 0 where the family has no fixed number of racks.
    int fixedRacks;
};
// Indexed by the value of ModelFamily, so the rows must stand in the order of that enum.
constexpr FamilyTraits FAMILY_TRAITS[] = {
    {D::Xs, V::Xs, 1, 2},         // TavelXs
    {D::S, V::S, 2, 3},           // TavelS
    {D::Other, V::Mh, 4, 0},      // TavelMh
    {D::Other, V::Qz, 4, 0},      // Qz
    {D::ParvoS, V::ParvoS, 1, 2}, // ParvoS
    {D::ParvoM, V::ParvoM, 2, 0}, // ParvoM
    {D::ParvoH, V::ParvoH, 8, 0}, // ParvoH
    {D::SornaS, V::SornaS, 1, 2}, // SornaS
    {D::SornaM, V::SornaM, 4, 0}, // SornaM
    {D::SornaH, V::SornaH, 8, 0}, // SornaH
    {D::Other, V::Qz, 4, 0},      // Enterprise
    {D::Other, V::Qz, 4, 0},      // Newer
};
// Proves only that the number of rows fits, with Newer as the last family. Two swapped rows would
// still compile and give each family the other's traits.
static_assert(std::size(FAMILY_TRAITS) == static_cast<std::size_t>(ModelFamily::Newer) + 1);
// Unknown codes get the same answers as the library families: drag rules Other, views Qz, four
// paths and no fixed racks.
constexpr FamilyTraits NOT_SERVED = FAMILY_TRAITS[static_cast<std::size_t>(ModelFamily::Newer)];

const FamilyTraits& traitsOf(ModelFamily family)
{
    return FAMILY_TRAITS[static_cast<std::size_t>(family)];
}

const FamilyTraits& traitsOf(int code)
{
    const ModelEntry* entry = findModel(code);
    // Both branches name objects that live as long as the program, so the returned reference never
    // points to a temporary.
    return entry ? traitsOf(entry->family) : NOT_SERVED;
}

} // namespace

std::span<const ModelEntry, MODEL_COUNT> modelCatalogue()
{
    return MODELS;
}

// Returns null for an unknown code, which every caller has to test before reading the row.
const ModelEntry* findModel(int code)
{
    for (const ModelEntry& entry : MODELS)
        if (entry.code == code) return &entry;
    return nullptr;
}

// An unknown code belongs to no family, so the answer is false and callers need no test of their
// own.
bool inFamily(int code, ModelFamily family)
{
    const ModelEntry* entry = findModel(code);
    return entry != nullptr && entry->family == family;
}

// A library model is found in the table but has no create function, so it gives false just as an
// unknown code does.
bool servedByEditor(int code)
{
    const ModelEntry* entry = findModel(code);
    return entry != nullptr && entry->create != nullptr;
}

const EditorTraits& editorTraits(int code)
{
    const ModelEntry* entry = findModel(code);
    return entry != nullptr ? entry->editor : EDIT_LIBRARY;
}

bool isTavel(int code)
{
    return inFamily(code, ModelFamily::TavelXs) || inFamily(code, ModelFamily::TavelS) ||
           inFamily(code, ModelFamily::TavelMh);
}

// Adds the Qz family, KORIN and LUMIS, to the three Tavel families.
bool inDriveSlotFamily(int code)
{
    return isTavel(code) || inFamily(code, ModelFamily::Qz);
}

// Names the families that have 8 paths in FAMILY_TRAITS. It does not read that table, so a new
// eight-path family has to be added in both places.
bool isEightPath(int code)
{
    return inFamily(code, ModelFamily::ParvoH) || inFamily(code, ModelFamily::SornaH);
}

int controllerRowOf(int code)
{
    const ModelEntry* entry = findModel(code);
    return entry ? entry->controllerRow : NO_CONTROLLER_ROW;
}

// (TavelS, 1) skips code 2, whose drive type is 0, and gives 3. Where several rows fit, the first
// wins: Qz gives KORIN for any drive type and never LUMIS. A drive type that no row of the family
// has gives -1.
int modelCodeOf(ModelFamily family, int driveType)
{
    for (const ModelEntry& entry : MODELS)
        if (entry.family == family && (entry.driveType == driveType || entry.driveType == NO_DRIVE_TYPE))
            return entry.code;
    return -1;
}

// The member forms start from the row's own family, so unlike the functions that take a code they
// need no fallback.
DragRuleFamily ModelEntry::dragRules() const
{
    return traitsOf(family).dragRules;
}

ViewFamily ModelEntry::views() const
{
    return traitsOf(family).views;
}

int ModelEntry::paths() const
{
    return traitsOf(family).paths;
}

int ModelEntry::fixedRacks() const
{
    return traitsOf(family).fixedRacks;
}

// ---------------------------------------------------------------- views and figures

DragRuleFamily dragRulesOf(int code)
{
    return traitsOf(code).dragRules;
}

ViewFamily viewFamilyOf(int code)
{
    return traitsOf(code).views;
}

int pathCountOf(int code)
{
    return traitsOf(code).paths;
}

// Unknown and library codes get the row of the fallback model instead of their own, unlike
// controllerRowOf, which returns a library row's own value.
int madeControllerRow(int code)
{
    return controllerRowOf(servedByEditor(code) ? code : FALLBACK_MODEL_CODE);
}

int rackDialogRow(int rackCount, int code)
{
    // Null for library models as well as for unknown codes, so both are treated alike below.
    const ModelEntry* entry = servedByEditor(code) ? findModel(code) : nullptr;
    // Code 0 has two fixed racks and gives its own row; code 2 has three and gives
    // NO_RACK_DIALOG_ROW.
    if (rackCount == 2) return entry && entry->fixedRacks() == 2 ? entry->controllerRow : NO_RACK_DIALOG_ROW;
    // Three racks lead to the TavelS row whatever the code is, even an unknown one.
    if (rackCount == 3) return controller_row::TAVEL_S;
    // entry is read without a null test, which holds as long as only served models have
    // rackButtons set. Code 5 has it and gives its own row; code 0 does not and gives the fallback
    // model's.
    return editorTraits(code).rackButtons ? entry->controllerRow : controllerRowOf(FALLBACK_MODEL_CODE);
}

bool physicalViewByRackCount(int code)
{
    return inFamily(code, ModelFamily::TavelMh);
}

// Compares the code because LUMIS, in the same family, must give false.
bool placesKvcWithPartner(int code)
{
    return code == KORIN;
}

// Covers both TavelS codes and TavelMh by family but KORIN by code, which leaves LUMIS out.
bool refusesKvcAtGridEnds(int code)
{
    return inFamily(code, ModelFamily::TavelS) || inFamily(code, ModelFamily::TavelMh) || code == KORIN;
}

bool widensControllerSerial(int code)
{
    return code == LUMIS;
}

bool namesClusters(int code)
{
    // The first test is needed because unknown and library codes are not Tavel either and would
    // otherwise give true.
    return servedByEditor(code) && !isTavel(code);
}

} // namespace model
