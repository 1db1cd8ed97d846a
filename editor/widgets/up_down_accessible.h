// Makes assistive tools see every UpDownControl as a spin box: its value
// is the position, and setting the value steps the control as the user's
// arrows would (the owner hears positionChanged).
#pragma once

namespace fadewise {

// Installs the accessibility factory once; later calls do nothing.
void RegisterUpDownAccessible();

}  // namespace fadewise
