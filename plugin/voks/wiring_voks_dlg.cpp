/*
 * Supplies the enterprise wiring view by forwarding to the common factory.
 */
#include "plugin/voks/wiring_voks_dlg.h"

namespace plugin::voks {

std::unique_ptr<CWiringView> CreateWiringVOKSView()
{
    return CreateWiringView();
}

} // namespace plugin::voks
