#pragma once
// The two-rack wiring figure (TAVEL XS, and two-rack configurations without
// a figure of their own): 21 equal cells per rack, one path, the controller
// box's CTL1 port and cable only with dual controllers.
#include <array>
#include <string>
#include <vector>

#include "model/const_ctrl_base.h"
#include "platform/core/canvas.h"
#include "plugin/abi/plugin_abi.h"
#include "wiring/figure_view.h"

namespace wiring {

class CWiringXSDlg : public FigureView {
public:
    explicit CWiringXSDlg(const ViewSetup& setup);

    void OnInitialUpdate() override;

    platform::Size Extent() const override { return {620, 530}; }

    int SelectJudge(int id) const;
    int GetCtrlLine(int id, int direction) const;
    int SelctCtrlColor(int id, int direction) const;
    platform::Rgb ColorSelect(int id) const override;

protected:
    const char* ClassName() const override { return "CWiringXSDlg"; }
    void Draw(platform::Canvas& canvas) override;
    bool ClickAt(platform::Point figurePoint) override;
    void RewriteTexts() override;

private:
    bool Record(int id, model::ConstData& rec) const;
    bool IsController(const model::ConstData& rec) const;
    void CreateStaticRack();
    void InOutFigure(platform::Canvas& canvas) const;
    void Cable(platform::Canvas& canvas, int mode, int from, int to) const;
};

} // namespace wiring
