// Names the editor form's controls for assistive tools. The visible texts
// stay as they are; controls without text (edits, lists, the slider, the
// up-down controls) and those whose texts repeat ("Ch1" three times, a
// drop-down list that would be named by its value "0", the button "0") get
// a name that is unique in the main window and says what the control is.
#pragma once

#include "editor/widgets/fadewise_view.h"

namespace fadewise {

void NameFormControls(const CFadewiseView::Controls& c);

}  // namespace fadewise
