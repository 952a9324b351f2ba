// The list routines of the dialogs: general operations on list controls (anything with items,
// per-item selected flags, append, remove at an index and clear). Each runs under its own error
// handler: a failure is reported under the routine's name and the routine returns, leaving the
// items already moved where they are. Source and destination may be the same list.
#pragma once

#include "core/list_model.h"

namespace quorvane::forms {

// Appends the text of every source item, first to last, to the end of the destination. The
// destination is neither cleared nor looked at. An empty source changes nothing.
void List_AddAllItems(const core::ListModel& source, core::ListModel& destination);

// Replaces the destination's items with the source's, in order. An empty source leaves the
// destination exactly as it was.
void List_CopyItems(const core::ListModel& source, core::ListModel& destination);

// Removes the first selected item, scanning from the first; at most one item per call. Shows the
// busy pointer while it works.
void List_RemoveSelItems(core::ListModel& list);

// Appends every selected source item, in source order, to the end of the destination and clears
// its selected flag; the items stay in the source. Shows the busy pointer while it works.
void List_AddSelItems(core::ListModel& source, core::ListModel& destination);

}  // namespace quorvane::forms
