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

template <class Model>
std::unique_ptr<CConstCtrl_Base> make()
{
    return std::make_unique<Model>();
}

constexpr const char* kVoks = "NELK_VOKS.dll";
constexpr const char* kKelda = "NELK_KELDA.dll";

// Texts after the display name.
constexpr int kSuffix25 = 0x410;     // "(2.5" drive deployment)"
constexpr int kSuffix35 = 0x411;     // "(3.5" drive deployment)"
constexpr int kSuffixKvf = 0x412;    // "(KVF deployment)"
constexpr int kSuffixSeries = 0x413; // " series"
constexpr std::array<int, 2> kCaption25{6027, 0};
constexpr std::array<int, 2> kCaption35{6028, 0};
constexpr std::array<int, 2> kCaptionTavelS25{6029, 0};
constexpr std::array<int, 2> kCaptionTavelS35{6030, 0};
constexpr std::array<int, 2> kCaptionOne{6031, 0};
constexpr std::array<int, 2> kCaptionKvf{6110, 6031};
constexpr std::array<int, 2> kCaptionTavelMh{6032, 0};
constexpr std::array<int, 2> kCaptionNone{0, 0};
constexpr std::array<int, 2> kFigure25{6062, 0};
constexpr std::array<int, 2> kFigure35{6063, 0};
constexpr std::array<int, 2> kFigureTavelS25{6064, 0};
constexpr std::array<int, 2> kFigureTavelS35{6065, 0};
constexpr std::array<int, 2> kFigureOne{6066, 0};
constexpr std::array<int, 2> kFigureKvf{6110, 6066};
constexpr std::array<int, 2> kFigureOther{6067, 0};

using F = ModelFamily;
using P = ControllerPlace;
namespace R = controller_row;
using G = FigureClass;
constexpr int kNone = kNoDriveType;
constexpr int kKorin = 4;
constexpr int kLumis = 6;

// What the editor asks, by family.
using N = MountingNote;
constexpr EditorTraits kEditLibrary{};
constexpr EditorTraits kEditTavelXs{.slotCounts = true};
constexpr EditorTraits kEditTavelS{.note = N::KvcKvd, .slotCounts = true};
constexpr EditorTraits kEditTavelMh{.note = N::KvcKvd, .slotCounts = true, .rackButtons = true};
constexpr EditorTraits kEditKorin{
    .note = N::Kvc, .rackButtons = true, .logicalNumbering = Numbering::LogicalQz, .checksDerivedSide = false};
constexpr EditorTraits kEditLumis{.note = N::KvcKvf, .slotCounts = true, .rackButtons = true, .namedByKvf = true};
constexpr EditorTraits kEditParvoSornaS{.note = N::KvfShown, .logicalNumbering = Numbering::LogicalQz};
constexpr EditorTraits kEditParvoM{.note = N::KvfShown, .rackButtons = true, .logicalNumbering = Numbering::LogicalQz};
constexpr EditorTraits kEditEightPath{.note = N::KvfShown,
                                      .rackButtons = true,
                                      .logicalNumbering = Numbering::LogicalQz,
                                      .checksOnlyUnedited = true,
                                      .dkb = DkbCopy::Saved};
constexpr EditorTraits kEditSornaM{.note = N::KvfShown,
                                   .rackButtons = true,
                                   .logicalNumbering = Numbering::LogicalQz,
                                   .checksOnlyUnedited = true,
                                   .dkb = DkbCopy::Loaded};
constexpr EditorTraits kEditSornaXs{.logicalNumbering = Numbering::LogicalQz};

constexpr ModelEntry kModels[] = {
    {VOKS_MODEL, F::Enterprise, 15, kNone, P::Library, nullptr, kVoks, kLogDumpArchive, kSuffixSeries, kCaptionNone,
     G::Qz, kFigureOther, kEditLibrary},
    {KELDA_MH4, F::Newer, 20, kNone, P::Library, nullptr, kKelda, 0, 0, kCaptionNone, G::Qz, kFigureOther,
     kEditLibrary},
    {KELDA_HN, F::Newer, 16, kNone, P::Library, nullptr, kKelda, kLogDumpArchive | kLogSystemDump, 0, kCaptionNone,
     G::Qz, kFigureOther, kEditLibrary},
    {KELDA_MN, F::Newer, 17, kNone, P::Library, nullptr, kKelda, 0, 0, kCaptionNone, G::Qz, kFigureOther, kEditLibrary},
    {KELDA_SN, F::Newer, 18, kNone, P::Library, nullptr, kKelda, 0, 0, kCaptionNone, G::Qz, kFigureOther, kEditLibrary},
    {KELDA_S1_N, F::Newer, 19, kNone, P::Library, nullptr, kKelda, 0, 0, kCaptionNone, G::Qz, kFigureOther,
     kEditLibrary},
    {22, F::SornaS, R::SornaXs, 0, P::OnPath, make<CConstCtrl_SORNAS_XS>, nullptr, 0, kSuffix25, kCaption25, G::SornaXs,
     kFigure25, kEditSornaXs},
    {23, F::SornaS, R::SornaXs, 1, P::OnPath, make<CConstCtrl_SORNAS_XS>, nullptr, 0, kSuffix35, kCaption35, G::SornaXs,
     kFigure35, kEditSornaXs},
    {20, F::SornaS, R::SornaS0, 0, P::OnPath, make<CConstCtrl_SORNAS_S0>, nullptr, 0, kSuffix25, kCaption25, G::SornaS0,
     kFigure25, kEditParvoSornaS},
    {21, F::SornaS, R::SornaS0, 1, P::OnPath, make<CConstCtrl_SORNAS_S0>, nullptr, 0, kSuffix35, kCaption35, G::SornaS0,
     kFigure35, kEditParvoSornaS},
    {18, F::SornaS, R::SornaS1, 0, P::OnPath, make<CConstCtrl_SORNAS_S1>, nullptr, 0, kSuffix25, kCaption25, G::SornaS1,
     kFigure25, kEditParvoSornaS},
    {19, F::SornaS, R::SornaS1, 1, P::OnPath, make<CConstCtrl_SORNAS_S1>, nullptr, 0, kSuffix35, kCaption35, G::SornaS1,
     kFigure35, kEditParvoSornaS},
    {16, F::SornaS, R::SornaS2, 0, P::OnPath, make<CConstCtrl_SORNAS_S2>, nullptr, 0, kSuffix25, kCaption25, G::SornaS2,
     kFigure25, kEditParvoSornaS},
    {17, F::SornaS, R::SornaS2, 1, P::OnPath, make<CConstCtrl_SORNAS_S2>, nullptr, 0, kSuffix35, kCaption35, G::SornaS2,
     kFigure35, kEditParvoSornaS},
    {15, F::SornaM, R::SornaM3, kNone, P::OffPath, make<CConstCtrl_SORNAM_M3>, nullptr, 0, 0, kCaptionOne, G::SornaM3,
     kFigureOne, kEditSornaM},
    {14, F::SornaH, R::SornaH, kNone, P::OffPath, make<CConstCtrl_SORNAH_H>, nullptr, 0, 0, kCaptionOne, G::Qz,
     kFigureOther, kEditEightPath},
    {7, F::ParvoS, R::ParvoS0, 0, P::OnPath, make<CConstCtrl_PARVOS_S0>, nullptr, 0, kSuffix25, kCaption25, G::ParvoS0,
     kFigure25, kEditParvoSornaS},
    {8, F::ParvoS, R::ParvoS0, 1, P::OnPath, make<CConstCtrl_PARVOS_S0>, nullptr, 0, kSuffix35, kCaption35, G::ParvoS0,
     kFigure35, kEditParvoSornaS},
    {9, F::ParvoS, R::ParvoS1, 0, P::OnPath, make<CConstCtrl_PARVOS_S1>, nullptr, 0, kSuffix25, kCaption25, G::ParvoS1,
     kFigure25, kEditParvoSornaS},
    {10, F::ParvoS, R::ParvoS1, 1, P::OnPath, make<CConstCtrl_PARVOS_S1>, nullptr, 0, kSuffix35, kCaption35, G::ParvoS1,
     kFigure35, kEditParvoSornaS},
    {11, F::ParvoM, R::ParvoM2, kNone, P::OffPath, make<CConstCtrl_PARVOM_M2>, nullptr, 0, 0, kCaptionOne, G::ParvoM2,
     kFigureOne, kEditParvoM},
    {12, F::ParvoM, R::ParvoM3, kNone, P::OffPath, make<CConstCtrl_PARVOM_M3>, nullptr, 0, 0, kCaptionOne, G::ParvoM3,
     kFigureOne, kEditParvoM},
    {13, F::ParvoH, R::ParvoH, kNone, P::OffPath, make<CConstCtrl_PARVOH_H>, nullptr, 0, 0, kCaptionOne, G::Qz,
     kFigureOther, kEditEightPath},
    {0, F::TavelXs, R::TavelXs, 0, P::OnPath, make<CConstCtrl_TAVELXS>, nullptr, kLogSimpleTrace, kSuffix25, kCaption25,
     G::Xs, kFigure25, kEditTavelXs},
    {1, F::TavelXs, R::TavelXs, 1, P::OnPath, make<CConstCtrl_TAVELXS>, nullptr, kLogSimpleTrace, kSuffix35, kCaption35,
     G::Xs, kFigure35, kEditTavelXs},
    {2, F::TavelS, R::TavelS, 0, P::OnPath, make<CConstCtrl_TAVELS>, nullptr, kLogSimpleTrace, kSuffix25,
     kCaptionTavelS25, G::S, kFigureTavelS25, kEditTavelS},
    {3, F::TavelS, R::TavelS, 1, P::OnPath, make<CConstCtrl_TAVELS>, nullptr, kLogSimpleTrace, kSuffix35,
     kCaptionTavelS35, G::S, kFigureTavelS35, kEditTavelS},
    {5, F::TavelMh, R::TavelMh, kNone, P::OffPath, make<CConstCtrl_TAVELMH>, nullptr, kLogSimpleTrace, 0,
     kCaptionTavelMh, G::Mh10, kFigureOther, kEditTavelMh},
    {kKorin, F::Qz, R::Qz, kNone, P::OffPath, make<CConstCtrl_KORIN>, nullptr, 0, 0, kCaptionOne, G::Qz, kFigureOne,
     kEditKorin},
    {kLumis, F::Qz, R::Qz, kNone, P::OffPath, make<CConstCtrl_LUMIS>, nullptr, 0, kSuffixKvf, kCaptionKvf, G::Qz,
     kFigureKvf, kEditLumis},
};
static_assert(std::size(kModels) == kModelCount);

using D = DragRuleFamily;
using V = ViewFamily;

// What follows from the family. The library models never reach NELK's views;
// their rows give the answers of a code NELK does not serve.
struct FamilyTraits {
    DragRuleFamily dragRules;
    ViewFamily views;
    int paths;
    int fixedRacks;
};
constexpr FamilyTraits kFamilyTraits[] = {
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
static_assert(std::size(kFamilyTraits) == static_cast<std::size_t>(ModelFamily::Newer) + 1);
constexpr FamilyTraits kNotServed = kFamilyTraits[static_cast<std::size_t>(ModelFamily::Newer)];

const FamilyTraits& traitsOf(ModelFamily family)
{
    return kFamilyTraits[static_cast<std::size_t>(family)];
}

const FamilyTraits& traitsOf(int code)
{
    const ModelEntry* entry = findModel(code);
    return entry ? traitsOf(entry->family) : kNotServed;
}

} // namespace

std::span<const ModelEntry, kModelCount> modelCatalogue()
{
    return kModels;
}

const ModelEntry* findModel(int code)
{
    for (const ModelEntry& entry : kModels)
        if (entry.code == code) return &entry;
    return nullptr;
}

bool inFamily(int code, ModelFamily family)
{
    const ModelEntry* entry = findModel(code);
    return entry != nullptr && entry->family == family;
}

bool servedByEditor(int code)
{
    const ModelEntry* entry = findModel(code);
    return entry != nullptr && entry->create != nullptr;
}

const EditorTraits& editorTraits(int code)
{
    const ModelEntry* entry = findModel(code);
    return entry != nullptr ? entry->editor : kEditLibrary;
}

bool isTavel(int code)
{
    return inFamily(code, ModelFamily::TavelXs) || inFamily(code, ModelFamily::TavelS) ||
           inFamily(code, ModelFamily::TavelMh);
}

bool inDriveSlotFamily(int code)
{
    return isTavel(code) || inFamily(code, ModelFamily::Qz);
}

bool isEightPath(int code)
{
    return inFamily(code, ModelFamily::ParvoH) || inFamily(code, ModelFamily::SornaH);
}

int controllerRowOf(int code)
{
    const ModelEntry* entry = findModel(code);
    return entry ? entry->controllerRow : kNoControllerRow;
}

int modelCodeOf(ModelFamily family, int driveType)
{
    for (const ModelEntry& entry : kModels)
        if (entry.family == family && (entry.driveType == driveType || entry.driveType == kNoDriveType))
            return entry.code;
    return -1;
}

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

int madeControllerRow(int code)
{
    return controllerRowOf(servedByEditor(code) ? code : kFallbackModelCode);
}

int rackDialogRow(int rackCount, int code)
{
    const ModelEntry* entry = servedByEditor(code) ? findModel(code) : nullptr;
    if (rackCount == 2) return entry && entry->fixedRacks() == 2 ? entry->controllerRow : kNoRackDialogRow;
    if (rackCount == 3) return controller_row::TavelS;
    return editorTraits(code).rackButtons ? entry->controllerRow : controllerRowOf(kFallbackModelCode);
}

bool physicalViewByRackCount(int code)
{
    return inFamily(code, ModelFamily::TavelMh);
}

bool placesKvcWithPartner(int code)
{
    return code == kKorin;
}

bool refusesKvcAtGridEnds(int code)
{
    return inFamily(code, ModelFamily::TavelS) || inFamily(code, ModelFamily::TavelMh) || code == kKorin;
}

bool widensControllerSerial(int code)
{
    return code == kLumis;
}

bool namesClusters(int code)
{
    return servedByEditor(code) && !isTavel(code);
}

} // namespace model
