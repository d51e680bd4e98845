// The frame every configuration view shares, driven by its class row: the
// cells and their texts, the marks, the drive-slot counts, the rack-size
// fields, the colours and the one-pass painting. Window-free; a shell paints
// it and forwards the input.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/const_data.h"
#include "platform/core/canvas.h"
#include "platform/core/dialog_template.h"
#include "views/config_view.h"
#include "views/view_class.h"

namespace model {
struct OverMark;
struct SlotMarks;
} // namespace model

namespace views {

namespace colours {
inline constexpr platform::Rgb EDIT{200, 250, 200};
inline constexpr platform::Rgb FACE{240, 240, 240};
inline constexpr platform::Rgb CELL{250, 250, 250};
inline constexpr platform::Rgb SELECT{255, 215, 0};
inline constexpr platform::Rgb OVER{255, 255, 153};
inline constexpr platform::Rgb BLUE{153, 255, 255};
inline constexpr platform::Rgb BLACK{0, 0, 0};
inline constexpr platform::Rgb FIELD{255, 255, 255};
} // namespace colours

// A place of the view's grid: path or rack, and height.
struct CellPlace {
    int column = 0;
    int height = 0;
    friend bool operator==(CellPlace, CellPlace) = default;
};

class ConfigFrame : public ConfigView {
public:
    explicit ConfigFrame(const ViewClass& cls);
    // A drag of this view that is still running takes no drop any more.
    ~ConfigFrame() override;

    const ViewClass& viewClass() const { return cls_; }
    const char* className() const override { return cls_.name; }
    Side side() const override { return cls_.side; }

    void OnInitialUpdate() override;
    void SetLogiWindowText() override;
    void ClearLogiWindowText() override;
    void Get_Path_Slot_Disp() override;
    void SetPhysiWindowText() override;
    void ClearPhysiWindowText() override;
    std::optional<int> Get_RackUnitSize(int rackIndex) override;
    void Init_RackUnitSize() override;
    void SetSelectColor(int selectId, int dropId, int arrayOverId) override;
    void SetSelectColor_PathOver(int p0, int p1, int p2, int p3) override;
    void SetSelectColor_Blue(int blueId) override;
    void invalidate() override;

    // ---- Cells ----
    int cellCount() const { return static_cast<int>(texts_.size()); }
    int firstCellId() const { return cls_.side == Side::Logical ? FIRST_LOGICAL_CELL : FIRST_PHYSICAL_CELL; }
    bool isCell(int id) const { return id >= firstCellId() && id < firstCellId() + cellCount(); }
    // The cell of a place; 0 when the view has none there.
    int cellId(CellPlace place) const;
    // The place a cell shows (the wide TAVEL S cell: path 1, height 0).
    std::optional<CellPlace> placeOf(int id) const;
    // The text of a cell; empty for an id that is no cell.
    const std::string& cellText(int id) const;
    // Cells hidden by the view's options (the 8-path views' paths 4 to 7 with DKB off).
    bool cellHidden(int id) const;

    // The colour a cell is painted in: selection, then "over", then KVC mark.
    platform::Rgb cellColour(int id) const;
    platform::Rgb background() const;

    // ---- Labels, counts, size fields ----
    const std::vector<std::string>& labels() const { return labels_; }
    // Per path: usable, over, total as shown; empty while the view shows none.
    const std::vector<std::array<std::string, 3>>& slotCounts() const { return slotCounts_; }
    bool showsSlotCounts() const;
    const std::string& noteText() const { return note_; }
    // The rack-size fields' texts, one per rack of the view; the shell keeps
    // them in step with what is typed.
    std::vector<std::string>& rackSizeTexts() { return rackSizes_; }

    // ---- Layout and painting, in pixels of the given dialog base units ----
    platform::Size extent(platform::BaseUnits units) const;
    platform::Rect cellRect(int id, platform::BaseUnits units) const;
    platform::Rect rackFieldRect(int rack, platform::BaseUnits units) const;
    // The cell at a point of the view; 0 for none.
    int cellAt(platform::Point p, platform::BaseUnits units) const;
    void paint(platform::Canvas& canvas, platform::BaseUnits units) const;
    // False where the shell shows the rack-size fields as edit fields of its own.
    bool paintsRackFields = true;
    // Fonts of the cells and the labels in the view's language.
    platform::FontSpec cellFont() const;
    platform::FontSpec labelFont() const;

    // A drag over the view at client x: -1 scrolls one line left, 1 one line
    // right, 0 not at all; only the wide views scroll.
    int dragScroll(int x) const;

    // Called by invalidate(); the shell repaints.
    std::function<void()> onInvalidate;
    // When set, a change of the marks calls this with the cells whose colour
    // it changed (perhaps none) instead of invalidate(); the shell repaints them.
    std::function<void(const std::vector<int>& cellIds)> onCellsRecoloured;
    // Called when the view writes the rack-size fields' texts.
    std::function<void()> onRackSizesShown;
    // Called with -1 or 1 when a drag asks the view to scroll one line.
    std::function<void(int)> onDragScroll;

private:
    void setText(CellPlace place, std::string text);
    void fillLogical();
    void fillPhysical();
    // The model's rack sizes into the size fields, 42 for a rack it lacks (full views).
    void showRackSizes();
    // Copies the model's marks of one side into the pending marks, clearing them there.
    void takeMarks(int model::OverMark::*cellId, int model::SlotMarks::*blueId);
    bool isController(const std::string& kind) const;
    std::string logicalText(const model::ConstData& rec) const;
    std::string physicalText(const model::ConstData& rec, int rack) const;
    std::string padded(const std::string& kind) const;
    bool shownOver(int id) const;
    // Runs a change of the marks and has what it changed repainted: the
    // cells whose colour differs from the last paint, or everything when more
    // than cell colours differs (texts written since, another edit mode).
    void recolour(const std::function<void()>& change);
    // What a paint shows besides the cell colours, and the cell colours.
    struct Shown {
        platform::Rgb background;
        int language = 0;
        bool upperPathsHidden = false;
        std::vector<std::string> texts, labels, rackSizes;
        std::vector<std::array<std::string, 3>> slotCounts;
        std::string note;
        std::array<std::string, 4> countHeadings;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown() const;
    std::vector<platform::Rgb> cellColours() const;
    // Runs the operation under the catch-all rule of the traced classes.
    void guarded(const char* method, const std::function<void()>& body);
    void systemError(const char* method);
    void showSystemError();

    const ViewClass& cls_;
    std::vector<std::string> texts_;
    std::vector<std::string> labels_;
    std::vector<std::array<std::string, 3>> slotCounts_;
    std::vector<std::string> rackSizes_;
    std::string note_;
    std::array<std::string, 4> countHeadings_;
    bool upperPathsHidden_ = false;
    // What the last paint showed; none before the first.
    mutable std::optional<Shown> painted_;
    mutable std::vector<platform::Rgb> paintedColours_;
};

} // namespace views
