// Everything the program knows about each model code, in one table: the
// class that serves it, its controller row, the base-unit drive type, the
// family, where the configuration file holds its controller record, the
// plug-in library, the log kinds and the texts after its name. The factory,
// the controller-row lookup, the main dialog's model table and the
// configuration-file writer read it.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "model/const_ctrl_base.h"

namespace model {

enum class ModelFamily {
    TavelXs,
    TavelS,
    TavelMh,
    Qz, // KORIN and LUMIS
    ParvoS,
    ParvoM,
    ParvoH,
    SornaS,
    SornaM,
    SornaH,
    Enterprise, // served by the VOKS library
    Newer,      // served by the KELDA library
};

// Where the configuration file holds the controller box's record.
enum class ControllerPlace {
    OnPath,  // among the path records (a place on path 0 or 1)
    OffPath, // its own record before the paths
    Library, // the plug-in library writes its own files
};

// Log-input kinds a model accepts (bits).
inline constexpr int LOG_DUMP_ARCHIVE = 1; // ".tgz"
inline constexpr int LOG_SYSTEM_DUMP = 2;  // ".dmp"
inline constexpr int LOG_SIMPLE_TRACE = 4; // ".dat"

// The wiring figure a model is drawn with at its own rack count.
enum class FigureClass {
    Xs,
    S,
    ParvoS0,
    ParvoS1,
    SornaS2,
    SornaS1,
    SornaS0,
    SornaXs,
    Mh10,
    ParvoM2,
    ParvoM3,
    SornaM3,
    Qz,
};

// The family of move rules the editor's drag and drop follows.
enum class DragRuleFamily {
    Xs,
    S,
    ParvoS,
    ParvoM,
    ParvoH,
    SornaH,
    SornaM,
    SornaS,
    Other, // TAVEL MH, KORIN/LUMIS and the library models
};

// The family of the editor's logical and physical views; which view of it
// a model shows goes by its path and rack count.
enum class ViewFamily {
    Xs,
    S,
    ParvoS,
    ParvoM,
    ParvoH,
    SornaS,
    SornaM,
    SornaH,
    Mh,
    Qz, // KORIN/LUMIS and the library models
};

// ---- What the configuration editor asks of the models NELK serves itself ----

// The mounting-rule warning under the editor's views.
enum class MountingNote {
    Hidden,
    KvfShown, // the KVF note while KVF or KVG is shown
    Kvc,      // the KVC note
    KvcKvd,   // the KVC note while KVD is hidden, else the KVC and KVD note
    KvcKvf,   // the KVC note while KVD is hidden, else the KVF note
};

// Which models keep the editor's DKB choice in their DKB copy.
enum class DkbCopy {
    Never,
    Loaded, // a load gives it to the new model object, a roll-back does not
    Saved,  // also kept by a roll-back and written by Save
};

struct EditorTraits {
    MountingNote note = MountingNote::Hidden;
    bool slotCounts = false;  // the array drive-slot counts are shown and the check marks handed over
    bool rackButtons = false; // Add and Del rack change the rack count
    Numbering logicalNumbering = Numbering::Logical;
    bool checksDerivedSide = true;   // Create from the physical side checks the derived logical side
    bool checksOnlyUnedited = false; // Create with no side edited only checks both sides
    DkbCopy dkb = DkbCopy::Never;
    bool namedByKvf = false; // a saved file is named after the KVF box, not the controller
};

inline constexpr int NO_CONTROLLER_ROW = 21; // the controller row of a code no model has
inline constexpr int NO_DRIVE_TYPE = -1;     // the class is not told a drive type
// The drive slots of a controller's base unit by its drive type (2.5-inch 24, 3.5-inch 12).
constexpr int controllerSlotsOf(int driveType)
{
    return driveType == 0 ? 24 : 12;
}
inline constexpr int FALLBACK_MODEL_CODE = 4; // the model made for a code no class serves

inline constexpr std::size_t MODEL_COUNT = 30;

// The controller-table rows of NELK's own models; the library models have rows
// 15 to 20.
namespace controller_row {
inline constexpr int TAVEL_XS = 0;
inline constexpr int TAVEL_S = 1;
inline constexpr int TAVEL_MH = 2;
inline constexpr int QZ = 3; // KORIN and LUMIS
inline constexpr int PARVO_S0 = 4;
inline constexpr int PARVO_S1 = 5;
inline constexpr int PARVO_M2 = 6;
inline constexpr int PARVO_M3 = 7;
inline constexpr int PARVO_H = 8;
inline constexpr int SORNA_H = 9;
inline constexpr int SORNA_M3 = 10;
inline constexpr int SORNA_S2 = 11;
inline constexpr int SORNA_S1 = 12;
inline constexpr int SORNA_S0 = 13;
inline constexpr int SORNA_XS = 14;
} // namespace controller_row

struct ModelEntry {
    int code;
    ModelFamily family;
    int controllerRow; // row of the controller name table
    int driveType;     // 0 2.5-inch, 1 3.5-inch base unit; NO_DRIVE_TYPE
    ControllerPlace controller;
    std::unique_ptr<CConstCtrl_Base> (*create)(); // null: a plug-in library serves the code
    const char* library;                          // the library's file name; null for NELK's own
    int logKinds;
    int listSuffix;                     // text id after the name in the model list; 0 none
    std::array<int, 2> captionSuffixes; // text ids after the name in the editor's caption; 0 none
    FigureClass figure;
    std::array<int, 2> figureCaption; // text ids after the name in the wiring figure's caption; 0 none
    EditorTraits editor;

    // By the family; a library model answers as a code NELK does not serve.
    DragRuleFamily dragRules() const;
    ViewFamily views() const;
    int paths() const;      // back-end paths of the logical side: 1, 2, 4 or 8
    int fixedRacks() const; // the racks of a model without a rack list of its own; 0 for the others
};

// Every model, in the order of the main dialog's list.
std::span<const ModelEntry, MODEL_COUNT> modelCatalogue();

// The entry of a code; null when no model has it.
const ModelEntry* findModel(int code);

// The controller row of a code; NO_CONTROLLER_ROW for a code no model has.
int controllerRowOf(int code);

// A model of the family has the code.
bool inFamily(int code, ModelFamily family);

// The code of a family's model by its base unit's drive type (a family
// without one has one code); -1 when there is none.
int modelCodeOf(ModelFamily family, int driveType);

// The configuration editor serves the code (a model NELK serves itself).
bool servedByEditor(int code);

// What the editor asks of a code; a code it does not serve has the defaults.
const EditorTraits& editorTraits(int code);

// The TAVEL models (XS, S and MH).
bool isTavel(int code);

// The models the drive-slot family serves (TAVEL, KORIN and LUMIS): those a
// simple trace can start the editor with.
bool inDriveSlotFamily(int code);

// The 8-path models (PARVO H, SORNA H).
bool isEightPath(int code);

// ---------------------------------------------------------------- views and figures
// What the views, the cells and the figures ask of a code. A code no model has
// answers as the models NELK does not serve itself.

DragRuleFamily dragRulesOf(int code);
ViewFamily viewFamilyOf(int code);
int pathCountOf(int code);

// The controller row of the model the factory makes for a code (the fallback
// model's for a code the editor does not serve).
int madeControllerRow(int code);

// The controller row the rack dialog's caption names for a rack count:
// a two-rack model's own, TAVEL S's for three racks, else the own row of a
// model with rack buttons and the fallback model's for the others.
inline constexpr int NO_RACK_DIALOG_ROW = -1; // the caption is the suffix alone
int rackDialogRow(int rackCount, int code);

// TAVEL MH: the physical view is the layout of the model's rack count.
bool physicalViewByRackCount(int code);
// KORIN: a KVC half moved on the physical side is placed with its partner's UnitID.
bool placesKvcWithPartner(int code);
// TAVEL S, TAVEL MH and KORIN: a KVC pair dragged on the logical side may not
// start on the grid's last slot nor end on its first.
bool refusesKvcAtGridEnds(int code);
// LUMIS: a controller serial stands one blank further right in the QZ cells.
bool widensControllerSerial(int code);
// NELK's own models but the TAVEL ones: the controller buttons of the cable
// figure name clusters rather than routes.
bool namesClusters(int code);

} // namespace model
