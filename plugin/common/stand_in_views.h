// What the stand-in diagrams show until the configuration views take their
// place through the same factories: the units of the model as text lines.
#pragma once

#include <string>
#include <vector>

namespace plugin {

class CConstCtrl;

// The physical side: every unit by rack and slot, "Rack1 02  <unit line>".
std::vector<std::string> physicalLines(const CConstCtrl& model);
// The logical side: drive boxes by path and depth, "Path00-0 <unit line>".
std::vector<std::string> logicalLines(const CConstCtrl& model);
// Paths the logical stand-in has cells for.
int standInPathCount(const CConstCtrl& model);

} // namespace plugin
