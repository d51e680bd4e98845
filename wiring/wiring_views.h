#pragma once
// The wiring view of a class name, as the cable-figure dialogs ask for it.
#include <memory>
#include <string>

#include "wiring/wiring_view.h"

namespace wiring {

// Null for a class no figure serves.
std::unique_ptr<WiringView> makeWiringView(const std::string& className, const ViewSetup& setup);

} // namespace wiring
