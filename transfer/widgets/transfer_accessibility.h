// Names the transfer dialog's controls for assistive tools, and keeps the
// address list's entries readable. Visible texts stay as they are: the two
// "Search" buttons, the drop-down lists (which would otherwise be named by
// their current entry) and the log get names unique in the dialog.
#pragma once

#include "transfer/widgets/transfer_dlg.h"

namespace fadewise {

void NameTransferControls(const CTransferDlg::Controls& c);

// The closed address list is narrower than an entry of an 8-byte-report
// adapter ("60 (8bit: C0)"): its drop-down is as wide as its widest entry,
// and the closed box's tip shows the chosen entry whole.
void FitAddressList(QComboBox* addresses);

}  // namespace fadewise
