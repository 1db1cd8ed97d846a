// A simulated adapter set-up with a recording trace and log, for the device
// tests. Tests judge the reports in the trace and the log lines, never
// private state of the transport or the protocol.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "transfer/bridge_api.h"
#include "transfer/chip_link.h"
#include "transfer/i2c_port.h"
#include "transfer/simulated_backend.h"

namespace fadewise::test {

// One recorded adapter report: direction, handle, pipe and count come straight from the trace
// event, and the bytes are copied into a vector the report owns.
struct Report {
    TraceEvent::Direction direction;
    AdapterHandle handle;
    int pipe;
    std::vector<std::uint8_t> bytes;
    int count;
    bool IsWrite() const { return direction == TraceEvent::Direction::Write; }
};

// The defaulted equality compares both text and colour, so a test can match a whole log line in
// one comparison.
struct LogLine {
    std::string text;
    LogColor color;
    bool operator==(const LogLine&) const = default;
};

// Each text must parse, because the parsed value is dereferenced without a check. For example,
// {"A:50"} gives one model-A adapter with a chip at address 0x50.
inline SimulationConfig MakeConfig(const std::vector<std::string>& adapters, const std::vector<std::string>& faults = {}) {
    SimulationConfig config;
    for (const auto& text : adapters) config.adapters.push_back(*ParseSimulatedAdapter(text).value);
    for (const auto& text : faults) config.faults.push_back(*ParseSimFault(text).value);
    return config;
}

class SimRig {
public:
    explicit SimRig(const std::vector<std::string>& adapters, const std::vector<std::string>& faults = {})
        : backend(std::make_shared<SimulatedBackend>(MakeConfig(adapters, faults))) {
        // The trace hook stores every event twice: once as a Report, for checks on bytes, and once
        // as a formatted line, for checks on text.
        api.AddBackend(backend);
        api.SetTraceHook([this](const TraceEvent& e) {
            trace.push_back(Report{e.direction, e.handle, e.pipe, {e.bytes.begin(), e.bytes.end()}, e.count});
            traceLines.push_back(FormatTraceLine(e));
        });
    }

    // Opens all adapters and chooses the one at library position `index`
    // (1-based), then forgets the reports so far.
    AdapterHandle Choose(int index = 1, std::uint8_t address7 = 0x50) {
        api.bridge_open_all();
        const AdapterHandle handle = api.bridge_handle_at(index);
        port.SelectAdapter(handle);
        // The link takes the 8-bit address, so the default 7-bit 0x50 becomes 0xA0. That is the
        // address the tests pass to ReadTwo and WriteRegister.
        link.SetAddress8(static_cast<std::uint8_t>(address7 * 2));
        // Reports made while opening and selecting are dropped, so a test sees only what its own
        // steps cause.
        ClearRecords();
        return handle;
    }

    void ClearRecords() {
        trace.clear();
        traceLines.clear();
        log.clear();
        // The sleeps list is left as it is; only the trace, the log and the clear count start
        // over.
        clears = 0;
    }

    std::vector<Report> Writes() const {
        std::vector<Report> out;
        for (const auto& r : trace)
            if (r.IsWrite()) out.push_back(r);
        return out;
    }
    // Write reports to one register (byte 0 = 0x02, byte 3 = reg).
    std::vector<Report> WritesTo(std::uint8_t reg) const {
        std::vector<Report> out;
        for (const auto& r : Writes())
            if (r.bytes.size() >= 4 && r.bytes[0] == 0x02 && r.bytes[3] == reg) out.push_back(r);
        return out;
    }
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> out;
        for (const auto& l : log) out.push_back(l.text);
        return out;
    }

    // Members are initialised in declaration order, so backend and api must stay above port and
    // link, which are built from them.
    std::shared_ptr<SimulatedBackend> backend;
    BridgeApi api;
    std::vector<Report> trace;
    std::vector<std::string> traceLines;
    std::vector<LogLine> log;
    int clears = 0;
    // The link's delay callback only records each requested duration here, so no real time passes
    // in tests.
    std::vector<std::chrono::milliseconds> sleeps;
    I2cPort port{api};
    ChipLink link{port,
                  [this](const LogEvent& e) {
                      // A Clear event empties the captured log and is counted, so tests see the
                      // lines written since the last clear plus how many clears happened.
                      if (e.kind == LogEvent::Kind::Clear) {
                          ++clears;
                          log.clear();
                      } else {
                          log.push_back(LogLine{e.text, e.color});
                      }
                  },
                  [this](std::chrono::milliseconds d) { sleeps.push_back(d); }};
};

// Each value keeps only its low 8 bits, so 0x1FF becomes 0xFF.
inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// `head` followed by zeros up to `size`.
inline std::vector<std::uint8_t> Padded(std::initializer_list<int> head, int size) {
    // Values past `size` are dropped. Padded({0x03, 0x02, 0xA1}, 8) gives 03 02 A1 00 00 00 00 00.
    std::vector<std::uint8_t> out(static_cast<size_t>(size), 0);
    size_t i = 0;
    for (int v : head) {
        if (i < out.size()) out[i] = static_cast<std::uint8_t>(v);
        ++i;
    }
    return out;
}

}  // namespace fadewise::test
