// The text that chooses simulated adapters: `--simulate MODEL[:ADDR7[,ADDR7...]]`
// (repeatable) and FADEWISE_SIMULATE (the same, several separated by ";"),
// plus the faults of `--sim-fault` and the latency of `--sim-latency`.
// Parsers return a sentence naming the bad part instead of throwing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/adapter_model.h"

namespace fadewise {

struct SimulatedAdapterSetup {
    const AdapterModel* model = nullptr;
    std::vector<std::uint8_t> chipAddresses;  // 7-bit, 0x01..0x7F, as given
};

struct SimFault {
    enum class Kind {
        Nack,       // the N-th sequence-data write is not acknowledged
        NoReply,    // the check read after the N-th data chunk brings no report
        ChipError,  // the chip answers the N-th chunk with status (0, code)
        Silent,     // no chip answers the status probe of a transfer
        Unplug,     // the adapter vanishes at its N-th report
    };
    Kind kind = Kind::Nack;
    int n = 0;              // 1-based; unused for Silent
    std::uint8_t code = 0;  // ChipError only
};

struct SimulationConfig {
    std::vector<SimulatedAdapterSetup> adapters;
    std::vector<SimFault> faults;  // apply to every simulated adapter
    int latencyMs = 0;             // per report, each direction
};

template <typename T>
struct ParseResult {
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

// One MODEL[:ADDR7[,ADDR7...]]. Models A, A2, B, C, D (any case); addresses
// hexadecimal with or without 0x, 01..7F, no repeats.
ParseResult<SimulatedAdapterSetup> ParseSimulatedAdapter(std::string_view text);
// FADEWISE_SIMULATE: adapters separated by ";"; empty pieces are skipped.
ParseResult<std::vector<SimulatedAdapterSetup>> ParseSimulateList(std::string_view text);
// nack@N, noreply@N, chip-error=CODE@N, silent, unplug@N; N >= 1, CODE 0..255
// (decimal, or hexadecimal with 0x).
ParseResult<SimFault> ParseSimFault(std::string_view text);
// Milliseconds, 0..60000.
ParseResult<int> ParseSimLatency(std::string_view text);

}  // namespace fadewise
