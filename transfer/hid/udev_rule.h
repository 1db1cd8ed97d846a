// The udev rules that let the user at the seat open the configured
// adapters through hidraw without root ("uaccess" tag). Printed by
// `fadewise-cli udev-rule` for /etc/udev/rules.d/70-fadewise.rules, a
// name that sorts before 73-seat-late.rules, which acts on the tag.
#pragma once

#include <string>

#include "transfer/hid/adapter_config.h"

namespace fadewise {

// A comment line, then one rule line per configured vendor and product id
// (ids in four lower-case hexadecimal digits, as udev's attributes hold
// them).
std::string FormatUdevRules(const AdapterConfig& config);

}  // namespace fadewise
