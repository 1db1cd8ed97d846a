/*
 * Turns the simulation's option text into settings: adapter models matched by upper-casing the
 * input against kAdapterModels, comma-separated hexadecimal chip addresses, ';'-separated adapter
 * lists, fault specifications and a latency. Parsers trim what they read and return either a value
 * or a sentence that quotes the bad piece; the list parser stops at the first bad adapter. All
 * numbers go through ParseNumber, which takes only plain digits of the base, so callers strip a 0x
 * prefix themselves.
 */
#include "transfer/simulation_setup.h"

#include <algorithm>
#include <cctype>

namespace fadewise {
namespace {

std::string Quote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// Casting to unsigned char keeps std::isspace defined for bytes above 127.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Whole text as a number in `base`, bounded; nullopt for anything else.
std::optional<long> ParseNumber(std::string_view text, int base, long max) {
    // Leading zeros are accepted ('007' is 7) but count toward the 12-character limit.
    if (text.empty() || text.size() > 12) return std::nullopt;
    long value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * base + digit;
        // Fails as soon as the value passes max: hexadecimal '256' reaches 0x256 = 598 at its
        // third digit.
        if (value > max) return std::nullopt;
    }
    return value;
}

std::optional<long> ParseHexAddress(std::string_view text) {
    // A bare '0x' keeps its prefix and fails as a non-digit; '0x7F' becomes 127.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    return ParseNumber(text, 16, 0xFF);
}

}  // namespace

const AdapterModel* FindAdapterModelByLetter(std::string_view letter) {
    for (const AdapterModel& model : kAdapterModels) {
        // Lengths are compared first, so 'A' never matches 'A2'; the input is upper-cased but the
        // table's letter is not, so 'a2' finds 'A2'.
        if (model.letter.size() != letter.size()) continue;
        if (std::equal(letter.begin(), letter.end(), model.letter.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            }))
            return &model;
    }
    return nullptr;
}

ParseResult<SimulatedAdapterSetup> ParseSimulatedAdapter(std::string_view text) {
    const std::string_view whole = Trim(text);
    std::string_view modelText = whole;
    std::string_view addressText;
    // Only the first colon splits; any later colon ends up in an address piece and fails there.
    const bool hasAddresses = whole.find(':') != std::string_view::npos;
    if (hasAddresses) {
        modelText = Trim(whole.substr(0, whole.find(':')));
        addressText = whole.substr(whole.find(':') + 1);
    }
    SimulatedAdapterSetup adapter;
    adapter.model = FindAdapterModelByLetter(modelText);
    // The model is checked before any address, so its error comes first.
    if (!adapter.model)
        return {std::nullopt, "simulated adapter " + Quote(whole) + ": unknown model " + Quote(modelText) +
                                  " (expected A, A2, B, C or D)"};
    if (hasAddresses) {
        size_t start = 0;
        while (true) {
            const size_t comma = addressText.find(',', start);
            const std::string_view piece =
                Trim(addressText.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            const auto value = ParseHexAddress(piece);
            if (!value || *value < 0x01 || *value > 0x7F)
                return {std::nullopt, "simulated adapter " + Quote(whole) + ": " + Quote(piece) +
                                          " is not a 7-bit I2C address (hexadecimal 01 to 7F)"};
            const auto address = static_cast<std::uint8_t>(*value);
            // Addresses are compared by value, so '10' and '0x10' count as the same address.
            if (std::find(adapter.chipAddresses.begin(), adapter.chipAddresses.end(), address) != adapter.chipAddresses.end())
                return {std::nullopt, "simulated adapter " + Quote(whole) + ": address " + Quote(piece) +
                                          " is given twice"};
            adapter.chipAddresses.push_back(address);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    // Without a colon the address list stays empty.
    return {adapter, {}};
}

ParseResult<std::vector<SimulatedAdapterSetup>> ParseSimulateList(std::string_view text) {
    std::vector<SimulatedAdapterSetup> adapters;
    size_t start = 0;
    // The piece after the last ';' is visited too, even when empty: 'A;;B;' yields A and B.
    while (start <= text.size()) {
        const size_t semicolon = text.find(';', start);
        const std::string_view piece =
            text.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start);
        if (!Trim(piece).empty()) {
            auto parsed = ParseSimulatedAdapter(piece);
            if (!parsed) return {std::nullopt, parsed.error};
            adapters.push_back(std::move(*parsed.value));
        }
        if (semicolon == std::string_view::npos) break;
        start = semicolon + 1;
    }
    return {adapters, {}};
}

ParseResult<SimFault> ParseSimFault(std::string_view text) {
    const std::string_view whole = Trim(text);
    const std::string expected = " (expected nack@N, noreply@N, chip-error=CODE@N, silent or unplug@N)";
    // 'silent' is matched exactly after trimming and needs no count.
    if (whole == "silent") return {SimFault{SimFault::Kind::Silent, 0, 0}, {}};
    // The last '@' splits, so 'nack@3' gives head 'nack' and count 3.
    const size_t at = whole.rfind('@');
    if (at == std::string_view::npos) return {std::nullopt, "fault " + Quote(whole) + ": unknown fault" + expected};
    const std::string_view head = whole.substr(0, at);
    const auto n = ParseNumber(whole.substr(at + 1), 10, 1'000'000'000);
    if (!n || *n < 1)
        return {std::nullopt, "fault " + Quote(whole) + ": " + Quote(whole.substr(at + 1)) +
                                  " is not a count from 1 on"};
    SimFault fault;
    fault.n = static_cast<int>(*n);
    // Heads compare exactly, case and spaces included: 'nack @3' is unknown.
    if (head == "nack") {
        fault.kind = SimFault::Kind::Nack;
    } else if (head == "noreply") {
        fault.kind = SimFault::Kind::NoReply;
    } else if (head == "unplug") {
        fault.kind = SimFault::Kind::Unplug;
    } else if (head.starts_with("chip-error=")) {
        // 11 is the length of 'chip-error='.
        std::string_view codeText = head.substr(11);
        std::optional<long> code;
        // '0x1F' and '31' both give 31; '1F' without the prefix fails as decimal.
        if (codeText.size() > 2 && codeText[0] == '0' && (codeText[1] == 'x' || codeText[1] == 'X'))
            code = ParseNumber(codeText.substr(2), 16, 0xFF);
        else
            code = ParseNumber(codeText, 10, 0xFF);
        if (!code)
            return {std::nullopt, "fault " + Quote(whole) + ": " + Quote(codeText) +
                                      " is not an error code from 0 to 255"};
        fault.kind = SimFault::Kind::ChipError;
        fault.code = static_cast<std::uint8_t>(*code);
    } else {
        return {std::nullopt, "fault " + Quote(whole) + ": unknown fault" + expected};
    }
    return {fault, {}};
}

ParseResult<int> ParseSimLatency(std::string_view text) {
    // The error quotes the text untrimmed, as given.
    const auto value = ParseNumber(Trim(text), 10, 60'000);
    if (!value) return {std::nullopt, "latency " + Quote(text) + ": expected milliseconds from 0 to 60000"};
    return {static_cast<int>(*value), {}};
}

}  // namespace fadewise
