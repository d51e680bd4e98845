// Stand-in diagrams for tests of the plug-ins' configuration dialog: the
// model's units as lines of text in list boxes, made in a ViewFrameWindow
// through the same factories as the real views.
#pragma once

namespace plugin {

class CConstCtrl;
class ILogicalView;
class IPhysicalView;
class IViewFrame;

ILogicalView* createStandInLogicalView(IViewFrame& frame, CConstCtrl& model);
IPhysicalView* createStandInPhysicalView(IViewFrame& frame, CConstCtrl& model);

} // namespace plugin
