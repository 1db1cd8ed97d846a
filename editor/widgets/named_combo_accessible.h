// Assistive tools on Linux name a drop-down list by its current entry,
// whatever accessible name it was given, so two lists showing "0" and a
// button "0" all sound alike. With this registered, a QComboBox that has
// an accessible name is announced by it; its entry stays its value.
// Lists without a name keep the toolkit's own behaviour.
#pragma once

class QComboBox;
class QString;

namespace fadewise {

// Gives `combo` its accessible name and makes assistive tools announce it
// by that name from now on, also if they have met the list before.
void SetComboAccessibleName(QComboBox* combo, const QString& name);

}  // namespace fadewise
