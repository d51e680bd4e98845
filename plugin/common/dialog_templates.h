// The plug-ins' dialog templates: control ids, kinds and places in dialog
// units, in the font of the current language.
#pragma once

#include "platform/core/dialog_template.h"

namespace plugin {

// The configuration dialog (642 x 434).
platform::DialogTemplate constDlgTemplate();
// The drive-box counts of a one-pair model: 6913 (four kinds), 6914 (one),
// 6915 (two domains, six kinds), 6917 (six kinds).
platform::DialogTemplate baseDriveDlgTemplate(int id);
// The pair count and drive-box counts per pair (6912).
platform::DialogTemplate baseUnitDlgTemplate();
// The rack sizes of five (7685) or ten racks (7690).
platform::DialogTemplate rackSizeDlgTemplate(int id);
// The unit selection of a physical cell (7168).
platform::DialogTemplate unitSelectDlgTemplate();

} // namespace plugin
