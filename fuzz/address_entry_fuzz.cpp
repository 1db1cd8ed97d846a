// Fuzzes the parsing of the transfer dialog's address entries.
//
//   build-fuzz/bin/address_entry_fuzz fuzz/corpus/address_entry -max_total_time=60
//
// The entry text may be anything (the list box holds what the scan put there,
// the CLI passes what the user typed), so the parser must never read past
// the text. What must hold for any input:
//  - the 8-bit address is even (a write address);
//  - only the first two characters count;
//  - an entry as FormatAddressEntry writes it, for every model and every
//    7-bit address, parses back to that address x 2, whatever follows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "transfer/adapter_model.h"
#include "transfer/adapter_search.h"

namespace {

using namespace fadewise;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Parses from a heap copy of exactly `text.size()` bytes, so a read past the
// end of the text is a sanitizer report and not a read into the fuzzer's
// buffer or a string's terminating zero.
std::uint8_t ParseExact(std::string_view text) {
    const std::unique_ptr<char[]> copy(new char[text.size() ? text.size() : 1]);
    for (std::size_t i = 0; i < text.size(); ++i) copy[i] = text[i];
    return ParseAddressEntry(std::string_view(copy.get(), text.size()));
}

void CheckRoundTrips() {
    for (const AdapterModel& model : kAdapterModels)
        for (int address7 = 0; address7 <= 127; ++address7)
            Check(ParseExact(FormatAddressEntry(model, address7)) == ((address7 * 2) & 0xFF));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CheckRoundTrips();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::uint8_t parsed = ParseExact(text);
    Check((parsed & 1) == 0);
    Check(parsed == ParseExact(text.substr(0, 2)));

    // The input's first byte picks a model and an address; the rest follows
    // the formatted entry.
    if (size >= 1) {
        const AdapterModel& model = kAdapterModels[data[0] % std::size(kAdapterModels)];
        const int address7 = data[0] & 0x7F;
        const std::string entry = FormatAddressEntry(model, address7) + std::string(text.substr(1));
        Check(ParseExact(entry) == ((address7 * 2) & 0xFF));
    }
    return 0;
}
