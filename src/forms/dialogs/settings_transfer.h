// Moving the settings records between the record and a dialog form. Each transfer takes the form
// and looks its controls up by name, so any form holding controls of those names and kinds is
// served: the table settings dialog ("txtTableHeader", "optShow", "optAlignment", "cboSize",
// "chkBold", "chkItalic", "chkUnderlined") and the column settings dialog ("txtColHeader" and the
// same names for the header, "OptColAlignment", "cboColSize", "chkColBold", "chkColItalic",
// "chkColUnderlined" for the data cells). The size lists must already hold "1" to "7".
#pragma once

#include "definition/settings_records.h"
#include "forms/dialogs/named_controls.h"

namespace quorvane::forms {

// Shows the record: "NO" sets show option 1 ("No"), anything else option 0; "LEFT" sets alignment
// option 0, "RIGHT" option 2, anything else option 1 ("Center"); "DEFAULT" or an empty size
// selects "6", another size the item of that text, or no item when none matches; a flag is
// ticked only when it is exactly "YES".
void TableSettings_ToForm(const definition::TableSettings& record, const NamedControls& form);

// Takes the form's values: the header text as typed, "YES"/"NO", "LEFT"/"CENTER"/"RIGHT", the
// selected size (the empty text when no size is selected; it is shown and written as size 6).
void TableSettings_FromForm(const NamedControls& form, definition::TableSettings& record);

// As the table's, with sizes "DEFAULT" or empty shown as "3", and the header bold box ticked for
// "YES" or the empty text (a header is bold unless told otherwise).
void ColSettings_ToForm(const definition::ColSettings& record, const NamedControls& form);

// As the table's. A size list without a selected item (the stored size matched no item) leaves
// that size as the record holds it: it is never written back empty.
void ColSettings_FromForm(const NamedControls& form, definition::ColSettings& record);

}  // namespace quorvane::forms
