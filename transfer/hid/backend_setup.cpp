/*
 * Chooses between the USB HID backend and simulated adapters from the simulate text, registering
 * one of them with the BridgeApi unless the text fails to parse.
 */
#include "transfer/hid/backend_setup.h"

#include <cstdlib>

#include "transfer/hid/hid_backend.h"
#include "transfer/simulated_backend.h"

namespace fadewise {

BackendSetup RegisterBackends(BridgeApi& api, std::string_view simulateText) {
    BackendSetup setup;
    // Text of only spaces, tabs and semicolons, such as " ; ", counts as empty and selects the HID
    // backend.
    if (simulateText.find_first_not_of(" \t;") == std::string_view::npos) {
        api.AddBackend(MakeUserHidBackend());
        setup.ok = true;
        return setup;
    }
    auto adapters = ParseSimulateList(simulateText);
    if (!adapters) {
        setup.error = "FADEWISE_SIMULATE: " + adapters.error;
        return setup;
    }
    SimulationConfig config;
    config.adapters = std::move(*adapters.value);
    api.AddBackend(std::make_shared<SimulatedBackend>(config));
    setup.ok = true;
    setup.simulated = true;
    return setup;
}

BackendSetup RegisterBackendsFromEnvironment(BridgeApi& api) {
    const char* text = std::getenv("FADEWISE_SIMULATE");
    return RegisterBackends(api, text ? text : "");
}

}  // namespace fadewise
