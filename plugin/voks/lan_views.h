// The two panes of the LAN connection figure without windows: the hub boxes'
// front panels and the DKCs' rear panels. Each holds copies of its units (the
// model's records are never written), one picture cell per copy composed
// once, and its drawing control; a pane is painted in one pass on a canvas.
#pragma once

#include "plugin/common/const_data.h"
#include "plugin/common/unit_static.h"
#include "plugin/voks/lan_static.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace plugin {

class CConstCtrl;

// What a pane's window asks of its view.
class LanPane {
public:
    virtual ~LanPane() = default;
    // The whole pane: background, cells with their shading, the drawing
    // control's marks, cables and labels, the captions.
    virtual void OnDraw(platform::Canvas& canvas) = 0;
    // A click in pane coordinates; true when the selection changed (both
    // panes are then shaded anew and want repainting).
    virtual bool OnLButtonUp(platform::Point p) = 0;
    virtual std::string toolTipAt(platform::Point p) const = 0;
    virtual platform::Size paneSize() const = 0;
};

inline constexpr platform::Rgb LAN_VIEW_BACKGROUND{0x80, 0x80, 0x80};
inline constexpr int LAN_COLUMN_WIDTH = 333;
// The forms' own sizes in pixels; the dialog widens both panes.
inline constexpr platform::Size LAN_FRONT_FORM{350, 150};
inline constexpr platform::Size LAN_REAR_FORM{350, 300};
inline constexpr int LAN_CELL_ID = 0x4000;
inline constexpr int LAN_PANEL_EDGE = 329; // a panel's right edge from its cell's left

// The caption font of both panes: the language's face, 9 points at the standard scale.
platform::FontSpec lanCaptionFont();

class CLanRearView;

class CLanFrontView : public LanPane {
public:
    CLanFrontView(CConstCtrl& model, const LanFigureOptions& options);
    ~CLanFrontView() override;

    // Virtual operations, in their order.
    virtual void LoadPanelPicture(CUnitStatic& cell);
    virtual const FrontPanelLayout& GetPanelLayout() const;
    virtual std::unique_ptr<CLanFrontStatic> CreateFrontStatics();

    void OnInitialUpdate();
    void UpdateUnitShading();
    void OnDraw(platform::Canvas& canvas) override;
    bool OnLButtonUp(platform::Point p) override;
    std::string toolTipAt(platform::Point p) const override;
    platform::Size paneSize() const override { return m_PaneSize; }

    // The cell of a copy and whether it is shown (KVN #1 only with a duplicated SVP).
    const CUnitStatic* cellOf(const CConstData& box) const;
    bool isShown(int place) const;
    // The meeting height of the hub links: halfway between the two places' tops.
    int linkMeetingY() const;
    // The top of place j.
    int placeTop(int place, int pictureHeight) const;

    CConstCtrl& m_Model;
    const LanFigureOptions& m_Options;
    platform::Rgb m_Background = LAN_VIEW_BACKGROUND;
    platform::FontSpec m_Font;
    std::unique_ptr<CLanFrontStatic> m_pStatic;
    std::array<std::unique_ptr<CConstData>, 2> m_Units; // by KVN number
    std::array<CUnitStatic, 2> m_Cells;                 // by place
    std::array<bool, 2> m_HasCell{};
    CLanRearView* m_pOtherView = nullptr;
    platform::Size m_FormSize = LAN_FRONT_FORM;
    platform::Size m_PaneSize = LAN_FRONT_FORM;

private:
    int cellAt(platform::Point p) const;
};

class CLanRearView : public LanPane {
public:
    CLanRearView(CConstCtrl& model, const LanFigureOptions& options);
    ~CLanRearView() override;

    // Virtual operations, in their order.
    virtual platform::Rect GetBoxPosition(int ctl, int cell) const;
    virtual void DrawController(CUnitStatic& cell);
    virtual void DrawBoxLabels(CUnitStatic& cell, platform::Point position, int picture, int ctl, int cellIndex);
    virtual void DrawBackEndPort(CUnitStatic& cell, int ctl, int cellIndex);
    virtual void DrawPort2(CUnitStatic& cell, int ctl, int cellIndex);
    virtual void DrawChbMark(CUnitStatic& cell, int ctl, int cellIndex, int chbType);
    virtual const RearPortRecord& GetPortRect(int ctl) const;
    virtual std::unique_ptr<CLanRearStatic> CreateRearStatics();
    virtual int GetPairColumnCount() const { return 10275 & 0xF; }

    void OnInitialUpdate();
    void UpdateUnitShading();
    void OnDraw(platform::Canvas& canvas) override;
    bool OnLButtonUp(platform::Point p) override;
    std::string toolTipAt(platform::Point p) const override;
    platform::Size paneSize() const override { return m_PaneSize; }

    // The cell of a copy (its rack is its column, its slot its entry), or null.
    const CUnitStatic* cellOf(const CConstData& controller) const;
    const FrontPanelLayout& panelLayout() const;

    CConstCtrl& m_Model;
    const LanFigureOptions& m_Options;
    platform::Rgb m_Background = LAN_VIEW_BACKGROUND;
    platform::FontSpec m_Font;
    std::unique_ptr<CLanRearStatic> m_pStatic;
    std::array<std::array<std::unique_ptr<CConstData>, 2>, 3> m_Units; // [pair column][entry]
    std::array<std::array<CUnitStatic, 2>, 3> m_Cells;
    std::array<std::array<bool, 2>, 3> m_HasCell{};
    int m_nColumns = 0; // pair columns in use
    CLanFrontView* m_pOtherView = nullptr;
    platform::Size m_FormSize = LAN_REAR_FORM;
    platform::Size m_PaneSize = LAN_REAR_FORM;

private:
    platform::Image m_Controller; // 8448, loaded once
};

// The caption of a cell, centred: below a lower entry, above an upper one;
// fitted to the cell's width.
void drawCellCaption(platform::Canvas& canvas, const CUnitStatic& cell, const std::string& text, bool above,
                     const platform::FontSpec& font);

} // namespace plugin
