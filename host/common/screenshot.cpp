/*
 * Saves the screen as a PNG under a number of its own in a directory. save_screenshot turns the
 * screen memory into an indexed image, stretches it when asked and encodes it in memory, so the
 * disk is touched only once the bytes are complete. save_numbered_png then starts one above the
 * highest number listed and creates the file exclusively, so a file already there is never
 * overwritten. `path` is set only on success.
 */
#include "host/common/screenshot.h"

#include <cstdio>
#include <cstring>

#include "host/common/indexed_image.h"
#include "host/host.h"

namespace {

constexpr char PREFIX[] = "zavotel-";
constexpr char SUFFIX[] = ".png";
constexpr int MAX_DIGITS = 9;
// Names taken between the listing and the creation (another program saving too) are skipped;
// this many in a row mean the directory takes no new file.
constexpr int CREATE_TRIES = 16;

// The number in a screenshot's name, or 0 when the name is no screenshot's.
long shot_number(const char* name) {
    const size_t prefix = sizeof PREFIX - 1;
    if (std::strncmp(name, PREFIX, prefix) != 0) return 0;
    const char* digits = name + prefix;
    size_t count = 0;
    long number = 0;
    while (digits[count] >= '0' && digits[count] <= '9' && count < MAX_DIGITS) {
        number = number * 10 + (digits[count] - '0');
        ++count;
    }
    // The suffix must follow the digits at once: "zavotel-0012.png" gives 12, while a tenth digit
    // stops the loop at nine and fails this comparison, which keeps `number` within a 32-bit long.
    if (count == 0 || std::strcmp(digits + count, SUFFIX) != 0) return 0;
    return number;
}

void note_highest(const HostDirEntry& entry, void* context) {
    long* highest = static_cast<long*>(context);
    const long number = entry.directory ? 0 : shot_number(entry.name);
    if (number > *highest) *highest = number;
}

} // namespace

// Gaps are not filled: with 3 and 7 present the result is 8. An empty directory gives 1, one that
// cannot be listed -1.
long next_screenshot_number(const char* directory) {
    long highest = 0;
    if (host_list_directory(directory, note_highest, &highest) != 0) return -1;
    return highest + 1;
}

int save_numbered_png(const char* directory, const std::vector<uint8_t>& png, std::string& path) {
    long number = next_screenshot_number(directory);
    if (number < 0) return -1;
    for (int tries = 0; tries < CREATE_TRIES; ++tries, ++number) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%04ld%s", PREFIX, number, SUFFIX);
        // `directory` must already end in '/', as nothing is put between it and the name.
        const std::string candidate = std::string(directory) + name;
        const int file = host_file_create_new(candidate.c_str());
        if (file < 0) continue;
        const bool written = host_file_write(file, png.data(), static_cast<long>(png.size())) == 0;
        // The close comes first in the condition so that the descriptor is released even after a
        // failed write; a file that may be incomplete is then removed.
        if (host_file_close(file) != 0 || !written) {
            host_file_remove(candidate.c_str());
            return -1;
        }
        path = candidate;
        return 0;
    }
    return -1;
}

ShotResult save_screenshot(const char* directory, const FrameBuffer& memory, int video_mode,
                           uint8_t colour_register, bool monitor_aspect, std::string& path) {
    IndexedImage image;
    if (!screen_indexed_image(memory, video_mode, colour_register, image))
        return ShotResult::text_mode;
    if (monitor_aspect) image = stretched_image(image, MONITOR_SHOT_WIDTH, MONITOR_SHOT_HEIGHT);
    std::vector<uint8_t> png;
    if (!encode_png(image, png)) return ShotResult::not_encoded;
    if (save_numbered_png(directory, png, path) != 0) return ShotResult::not_written;
    return ShotResult::saved;
}
