// The Bridgelet models: report size and I2C pipe per product identifier.
#pragma once

#include <cstdint>
#include <string_view>

#include "transfer/bridge_backend.h"

namespace fadewise {

struct AdapterModel {
    std::string_view letter;  // "A", "A2", "B", "C", "D": how configuration and --simulate name it
    std::string_view name;    // "Bridgelet-A"; the second identifier of A shares the name
    std::uint32_t productId;
    int reportSize;           // bytes, report identifier included
    int i2cPipe;
    bool offeredBySearch;     // gets an entry in the adapter search
};

inline constexpr AdapterModel kAdapterModels[] = {
    {"A", "Bridgelet-A", kProductBridgeletA, 8, 1, true},
    {"A2", "Bridgelet-A", kProductBridgeletA2, 8, 1, false},
    {"B", "Bridgelet-B", kProductBridgeletB, 8, 1, false},
    {"C", "Bridgelet-C", kProductBridgeletC, 64, 1, true},
    {"D", "Bridgelet-D", kProductBridgeletD, 64, 2, true},
};

// nullptr for an identifier outside the table.
constexpr const AdapterModel* FindAdapterModel(std::uint32_t productId) {
    for (const AdapterModel& model : kAdapterModels)
        if (model.productId == productId) return &model;
    return nullptr;
}

// By letter, case-insensitive; nullptr when unknown.
const AdapterModel* FindAdapterModelByLetter(std::string_view letter);

inline constexpr int kMaxReportSize = 64;

}  // namespace fadewise
