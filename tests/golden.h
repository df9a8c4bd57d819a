// Whole screens compared with small golden PNG images in tests/data. Run the tests with
// ZAVOTEL_UPDATE_GOLDEN=1 to write the images anew after a deliberate change of the picture.
#pragma once

#include <string>

#include "engine/devices/video.h"

// Compares `memory` (the screen unless given) as the adapter shows it in the current mode with
// tests/data/<name>.png. Returns an empty string when they match, else what differs.
std::string compare_screen_with_golden(const std::string& name, const FrameBuffer& memory = screen);
