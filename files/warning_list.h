// A list of warnings that stays small whatever the input: the first ones
// are kept word for word, the rest are only counted. Building a warning's
// text can be skipped once Full() says it would not be kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fadewise {

inline constexpr std::size_t kMaxKeptWarnings = 20;

class WarningList {
public:
    explicit WarningList(std::size_t keep = kMaxKeptWarnings) : keep_(keep) {}

    bool Full() const { return kept_.size() >= keep_; }
    void Add(std::string warning);
    // Counts one more warning without its text; for callers that checked Full().
    void Skip() { ++skipped_; }

    // The kept warnings and, when some were only counted, one more line:
    // "N more lines could not be read".
    std::vector<std::string> Lines() const;

private:
    std::size_t keep_;
    std::vector<std::string> kept_;
    long long skipped_ = 0;
};

}  // namespace fadewise
