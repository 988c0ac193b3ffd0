// The tip of a controller's caption: the range the panel shows and, where
// the kind's step gives the value a meaning, the value in Hz, dB or ms.
#pragma once

#include <cstdint>
#include <string>

#include "patch/ModuleCatalogue.h"

std::string ControllerTip(ModuleType type, int32_t controller, int32_t value, int32_t mode);
