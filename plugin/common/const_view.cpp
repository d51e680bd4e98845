/*
 * Gives the logical and physical panes their common behaviour: key handling, repainting, the
 * drop-target mark and teardown. A key goes through routeFunctionKey, and handleKey then acts on
 * this pane, hands the key to the dialog or calls handleKey of the other pane, which routes it
 * anew for its own kind. State changes only ask for a repaint; paint() works out the colours when
 * it runs.
 */
#include "plugin/common/const_view.h"

#include "plugin/common/const_ctrl.h"

namespace plugin {

// A key that one pane posts to the other must not be posted back, or handleKey would recurse
// without end: F8 goes from physical to logical and is repainted there, while F5 arrives there and
// does nothing.
ViewKeyRoute routeFunctionKey(ViewKind pane, int fkey)
{
    if (fkey >= 1 && fkey <= 4) return {KeyTarget::Dialog, KeyAction::Post};
    if (pane == ViewKind::Logical) {
        if (fkey == 8) return {KeyTarget::Logical, KeyAction::Repaint};
        if (fkey >= 9 && fkey <= 12) return {KeyTarget::Physical, KeyAction::Post};
        return {};
    }
    if (fkey >= 5 && fkey <= 8) return {KeyTarget::Logical, KeyAction::Post};
    if (fkey == 9) return {KeyTarget::Physical, KeyAction::Refill};
    if (fkey == 12) return {KeyTarget::Physical, KeyAction::Repaint};
    return {};
}

platform::FontSpec viewLabelFont(int language)
{
    return {language == 0 ? "MS Gothic" : "Courier New", 78};
}

platform::FontSpec viewCellFont(int language, int scalePercent)
{
    const bool japanese = language == 0;
    // Every scale other than 100 shares the smaller pair, so 125 and 150 both give 74 or 62.
    const int size = scalePercent == 100 ? (japanese ? 75 : 70) : (japanese ? 74 : 62);
    return {japanese ? "MS Gothic" : "Courier New", size};
}

CConstView::CConstView(CConstCtrl& model, UnitDragSession& session, ViewKind kind)
    : model_(model), session_(session), kind_(kind), dropTarget_(*this)
{}

CConstView::~CConstView()
{
    // A drag from this view takes no drop once the view is gone.
    if (cells_.count(session_.sourceId)) session_.sourceId = 0;
    platform::drag::forget(this);
}

void CConstView::setDropTarget(int cellId)
{
    if (cellId == m_nDropTargetId) return;
    m_nDropTargetId = cellId;
    invalidate();
}

CUnitEdit* CConstView::cell(int id)
{
    const auto it = cells_.find(id);
    return it == cells_.end() ? nullptr : &it->second;
}

void CConstView::handleKey(int fkey)
{
    const ViewKeyRoute route = routeFunctionKey(kind_, fkey);
    switch (route.action) {
    case KeyAction::Nothing: return;
    case KeyAction::Refill: refill(); return;
    case KeyAction::Repaint: invalidate(); return;
    case KeyAction::Post:
        if (route.target == KeyTarget::Dialog) {
            if (postToDialog) postToDialog(fkey);
        } else if (CConstView* other = otherView()) {
            other->handleKey(fkey);
        }
        return;
    }
}

CConstView* CConstView::otherView() const
{
    // Null when the model has no such view or one that is not a CConstView; handleKey then drops
    // the key.
    if (kind_ == ViewKind::Logical) return dynamic_cast<CConstView*>(model_.GetPhysicalView());
    return dynamic_cast<CConstView*>(model_.GetLogicalView());
}

void CConstView::paint(platform::Canvas& canvas)
{
    refreshColours();
    grid_.background = background();
    grid_.paint(canvas);
}

void CConstView::invalidate()
{
    if (onInvalidate) onInvalidate();
}

platform::Rgb CConstView::background() const
{
    return model_.m_nEditMode == editedMode() ? m_colorActive : m_colorInactive;
}

} // namespace plugin
