// What the cells and dialogs of the configuration views reach of the
// configuration editor. The editor implements it; views/ never sees the editor
// itself. Everything runs on the editor's user-interface thread.
#pragma once

namespace views {

class ConfigView;

// The editor's edit mode: which side the engineer is editing.
namespace edit_mode {
inline constexpr int NONE = 0;     // nothing edited yet
inline constexpr int LOGICAL = 1;  // the logical side is edited
inline constexpr int PHYSICAL = 2; // the physical side is edited
} // namespace edit_mode

class EditorLink {
public:
    virtual ~EditorLink() = default;

    // The current edit mode (edit_mode::...).
    virtual int editMode() const = 0;
    // Stores the edit mode; the views follow it when the editor next looks at them.
    virtual void Set_Edit_Mode(int mode) = 0;
    // Paints the selected and the drop-target cell (0 = none) in both views, with
    // the pending marks the editor reads from them.
    virtual void SetSelectColor(int selectId, int dropId) = 0;
    // The views the editor created (null while a side has none). For a family
    // with one physical layout per rack count, the layout currently shown.
    virtual ConfigView* logicalView() = 0;
    virtual ConfigView* physicalView() = 0;
};

} // namespace views
