// Screenshots: the screen saved as an indexed PNG into a directory under the next number,
// zavotel-0001.png upwards. A host triggers it; the pictures come from indexed_image.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/video.h"

// The size of a screenshot as the monitor showed the picture, 4:3.
constexpr int MONITOR_SHOT_WIDTH = 640;
constexpr int MONITOR_SHOT_HEIGHT = 480;

enum class ShotResult { saved, text_mode, not_encoded, not_written };

// The number after the highest of the names zavotel-N.png (N in decimal digits) in `directory`,
// 1 when there is none; -1 when the directory cannot be read.
long next_screenshot_number(const char* directory);

// The number after the highest of the names zavotel-N<suffix> in `directory` (suffix ".gif"),
// 1 when there is none; -1 when the directory cannot be read.
long next_numbered_file(const char* directory, const char* suffix);
// Called by the screenshot and the editor's export: saves `bytes` in `directory` (ending in '/')
// as zavotel-NNNN<suffix> under the next number, as save_numbered_png does.
int save_numbered_file(const char* directory, const char* suffix, const std::vector<uint8_t>& bytes,
                       std::string& path);

// Called by a host's screenshot key: saves `png` in `directory` (ending in '/') under the next
// number, creating the file so that no existing file is ever overwritten; the path goes to `path`.
// A file that could not be written whole is removed again. 0, or -1.
int save_numbered_png(const char* directory, const std::vector<uint8_t>& png, std::string& path);

// The screen memory as the adapter shows it in `video_mode`, exact (320 x 200 or 640 x 200) or
// as a monitor showed it (640 x 480), saved by save_numbered_png.
ShotResult save_screenshot(const char* directory, const FrameBuffer& memory, int video_mode,
                           uint8_t colour_register, bool monitor_aspect, std::string& path);
