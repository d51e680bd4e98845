// What a drop between two cells of one side does to the model: the cell ids
// decoded into places, the unit read at each, the family's checks, and the
// exchange of the two places (both halves of a KVC pair on the logical side).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "model/const_data.h"

namespace platform {
class MessageHost;
}
namespace model {
class CConstCtrl_Base;
}

namespace views {

// A place of one side: path or rack, and height.
struct Place {
    int x = 0;
    int height = 0;
    friend bool operator==(Place, Place) = default;
};

// The place a cell id names for a model code (logical below 5000). TAVEL MH
// counts 20 heights per rack while the model has 3 to 9 racks.
Place placeOfCell(int modelCode, int id, int rackCount);

// The logical grid of a rule family; the physical grid follows from it.
enum class RuleGrid {
    OnePath,   // two racks
    TavelS,    // two paths, the controller box at (1, 0), slots alternating; three racks
    TwoPaths,  // up to ten racks
    FourPaths, // up to ten racks
    EightPaths,
};

// The move rule of a model family.
struct RuleFamily {
    const char* name; // as the trace lines give it
    RuleGrid grid;
    std::array<int, 4> ctlRows; // controller rows whose names count as the controller box; -1 unused
    bool logicalCtlCheck;       // cell 4000 holds the controller box
    bool kvcPairs;              // KVC halves move as pairs on the logical side
};
const RuleFamily& ruleFamilyFor(int modelCode);

// KVC move flags.
namespace kvc_flag {
inline constexpr int SOURCE = 0x80;
inline constexpr int SOURCE_FIRST = 0x08;
inline constexpr int TARGET = 0x40;
inline constexpr int TARGET_FIRST = 0x04;
} // namespace kvc_flag

class DragRules {
public:
    DragRules(model::CConstCtrl_Base& model, int modelCode, int language, platform::MessageHost& host);

    // The family's rule for a drop of sourceId on targetId: 0 applied, 1 refused or failed.
    int DragAndDrop(int sourceId, int targetId);
    // The unit at a cell; an empty controller place reads as the controller box.
    void SelectGetData(model::ConstData& rec, int id) const;
    // Exchanges the units of two places of one side (0 logical, else physical).
    void SetDataDaD(model::ConstData first, model::ConstData second, int side);
    int DragDrop_KVC(model::ConstData s, model::ConstData t, int flags);
    int Drag_KVC(model::ConstData s, model::ConstData t, int flags);
    // Moves both halves: 0 done, 1 nothing changed (a partner half is missing).
    int SetLogicalDataKVCDaD(model::ConstData first, model::ConstData second, int secondHalves);

    // Refreshes the cell's own view after a move (WindowTextAll).
    std::function<void()> refresh;

private:
    model::ConstData readAt(bool physical, Place place) const;
    bool isController(const std::string& kind) const;
    bool nextSlot(Place p, Place& out) const;
    bool previousSlot(Place p, Place& out) const;
    bool onGrid(Place p) const;
    int refuse(unsigned text, const std::string& insert = std::string());
    int ruleBody(int sourceId, int targetId);
    // Runs an operation with its entry and exit lines; a failure shows the
    // system error and gives 1.
    int traced(const char* method, const std::function<int()>& body);
    void doRefresh();

    model::CConstCtrl_Base& model_;
    int code_;
    int language_;
    platform::MessageHost& host_;
    const RuleFamily& family_;
};

} // namespace views
