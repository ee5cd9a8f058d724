#include "app/main_menu.h"

#include "res/resource_ids.h"

namespace {

constexpr MenuItem kSeparator{nullptr, 0, false, false};

constexpr MenuItem kFileItems[] = {
    kSeparator,
    {"E&xit", IDM_EXIT, false, false},
};

constexpr MenuItem kEngineItems[] = {
    {"16V NA", IDM_ENGINE_16V_NA, false, false},
    {"16V Turbo", IDM_ENGINE_16V_TURBO, false, false},
};

constexpr MenuItem kLoggingItems[] = {
    {"Logging on", IDM_LOGGING_ON, false, false},
    {"Logging off", IDM_LOGGING_OFF, false, true},
};

constexpr MenuItem kErrorCodeItems[] = {
    {"&Ram", IDM_RAM_FAULTS, false, false},
    {"&Eeprom", IDM_EEPROM_FAULTS, false, false},
    {"Error &Age", IDM_LIFE_COUNTS, false, false},
    {"&Immobiliser", IDM_IMMOBILISER, false, false},
    kSeparator,
    {"&Clear error codes", IDM_CLEAR_FAULTS, false, false},
};

constexpr MenuItem kActiveTestItems[] = {
    {"Fuel pump", IDM_TEST_FUEL_PUMP, false, false},
    {"Injectors in sequence", IDM_TEST_INJECTORS, false, false},
    {"Power module 1", IDM_TEST_POWER_MODULE_1, false, false},
    {"VAE (ICR)", IDM_TEST_VAE, false, false},
    {"Overboost", IDM_TEST_OVERBOOST, false, false},
    {"Power module 2", IDM_TEST_POWER_MODULE_2, false, false},
    {"Rev counter", IDM_TEST_REV_COUNTER, false, false},
    {"Injector 1", IDM_TEST_INJECTOR_1, false, false},
    {"Injector 2", IDM_TEST_INJECTOR_2, false, false},
    {"Injector 3", IDM_TEST_INJECTOR_3, false, false},
    {"Injector 4", IDM_TEST_INJECTOR_4, false, false},
};

constexpr MenuItem kHelpItems[] = {
    {"&About", IDM_ABOUT, true, false},
    {"&How do I...?", IDM_HOW_DO_I, true, false},
};

constexpr MenuPopup kMainMenu[] = {
    {"&File", false, kFileItems},
    {"&Engine", false, kEngineItems},
    {"&Logging", false, kLoggingItems},
    {"E&rror codes", true, kErrorCodeItems},
    {"&Active testing", true, kActiveTestItems},
    {"&Help", true, kHelpItems},
};

}  // namespace

std::span<const MenuPopup> mainMenu() {
    return kMainMenu;
}
