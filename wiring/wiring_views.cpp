/*
 * Turns a class name into a newly made wiring view that the caller owns, handing the set-up on to
 * its constructor.
 */
#include "wiring/wiring_views.h"

#include "wiring/wiring_parvo.h"
#include "wiring/wiring_qz.h"
#include "wiring/wiring_tavel.h"
#include "wiring/wiring_xs.h"

namespace wiring {

std::unique_ptr<WiringView> makeWiringView(const std::string& className, const ViewSetup& setup)
{
    if (className == "CWiringQZDlg") return std::make_unique<CWiringQZDlg>(setup);
    if (className == "CWiringXSDlg") return std::make_unique<CWiringXSDlg>(setup);
    if (className == "CWiringMH10Dlg") return std::make_unique<CWiringMH10Dlg>(setup);
    if (className == "CWiringSDlg") return std::make_unique<CWiringSDlg>(setup);
    // One class serves every variant found by name, so the variant goes in beside the set-up; an
    // unknown name falls through to null.
    if (const ParvoVariant* v = findParvoVariant(className)) return std::make_unique<CWiringPARVODlg>(setup, *v);
    return nullptr;
}

} // namespace wiring
