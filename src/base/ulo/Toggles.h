// Feature toggles. They lie in the directory that the environment variable VORN_TOGGLE_DIR names, in JSON
// files of the form {"SomeToggle": false, "Another": true}.
#pragma once

#include <string_view>

namespace QeToggles {

// Reads the file on every call. Without the directory, the file or the name the answer is `defaultState`; a
// file that cannot be read or has another form is logged and counts as absent.
bool getToggleState(std::string_view name, std::string_view file, bool defaultState);

}  // namespace QeToggles

// The library's toggles. Each is read on first use and then holds for the life of the process.
namespace Hardware {

bool toggleCfmUpMepL2FppEnabled();
bool toggleJ2DivergentVniToVsiLifEnabled();
bool toggleJ2L2EvpnMplsMultiHomedEnabled();
bool toggleJ2PvlanVxlanEnabled();
bool toggleJ2VxlanBudNodeEnabled();
bool toggleJ3AiBringupEnabled();

}  // namespace Hardware
