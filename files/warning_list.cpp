/*
 * Add keeps a warning while fewer than keep_ are held and otherwise only counts it; Lines adds one
 * line reporting that count.
 */
#include "files/warning_list.h"

namespace fadewise {

void WarningList::Add(std::string warning) {
    if (Full()) {
        Skip();
        return;
    }
    kept_.push_back(std::move(warning));
}

std::vector<std::string> WarningList::Lines() const {
    std::vector<std::string> lines = kept_;
    if (skipped_ > 0)
        lines.push_back(std::to_string(skipped_) + (skipped_ == 1 ? " more line" : " more lines") +
                        " could not be read");
    return lines;
}

}  // namespace fadewise
