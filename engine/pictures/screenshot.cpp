/*
 * Saves bytes under the next unused number: one directory listing finds the highest number already
 * taken for a suffix, and creation starts one above it. Each suffix is counted on its own, because
 * names with another ending count as 0. save_screenshot turns the screen memory into an indexed
 * image, stretches it on request, encodes it as PNG and hands the bytes to that same saving path.
 */
#include "engine/pictures/screenshot.h"

#include <cstdio>
#include <cstring>

#include "engine/pictures/indexed_image.h"
#include "engine/port/engine_port.h"

namespace {

constexpr char PREFIX[] = "zavotel-";
// Nine digits end at 999999999, which fits a 32-bit long even after the increments of the creation
// loop.
constexpr int MAX_DIGITS = 9;
// Names taken between the listing and the creation (another program saving too) are skipped;
// this many in a row mean the directory takes no new file.
constexpr int CREATE_TRIES = 16;

struct Highest {
    const char* suffix;
    long number;
};

// The number in a numbered file's name ending in `suffix`, or 0 when the name is no such file's.
long shot_number(const char* name, const char* suffix) {
    const size_t prefix = sizeof PREFIX - 1;
    if (std::strncmp(name, PREFIX, prefix) != 0) return 0;
    const char* digits = name + prefix;
    size_t count = 0;
    long number = 0;
    // With ".png", "zavotel-0012.png" gives 12. A tenth digit is left for the suffix comparison,
    // which then fails.
    while (digits[count] >= '0' && digits[count] <= '9' && count < MAX_DIGITS) {
        number = number * 10 + (digits[count] - '0');
        ++count;
    }
    if (count == 0 || std::strcmp(digits + count, suffix) != 0) return 0;
    return number;
}

void note_highest(const HostDirEntry& entry, void* context) {
    auto* highest = static_cast<Highest*>(context);
    const long number = entry.directory ? 0 : shot_number(entry.name, highest->suffix);
    if (number > highest->number) highest->number = number;
}

} // namespace

long next_screenshot_number(const char* directory) {
    return next_numbered_file(directory, ".png");
}

long next_numbered_file(const char* directory, const char* suffix) {
    Highest highest{suffix, 0};
    if (host_list_directory(directory, note_highest, &highest) != 0) return -1;
    // Gaps are not filled: with 1 and 5 present the next number is 6.
    return highest.number + 1;
}

int save_numbered_png(const char* directory, const std::vector<uint8_t>& png, std::string& path) {
    return save_numbered_file(directory, ".png", png, path);
}

int save_numbered_file(const char* directory, const char* suffix, const std::vector<uint8_t>& bytes,
                       std::string& path) {
    long number = next_numbered_file(directory, suffix);
    if (number < 0) return -1;
    for (int tries = 0; tries < CREATE_TRIES; ++tries, ++number) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%04ld%s", PREFIX, number, suffix);
        const std::string candidate = std::string(directory) + name;
        const int file = host_file_create_new(candidate.c_str());
        // The result does not tell a taken name from another failure, so either one moves on to
        // the next number.
        if (file < 0) continue;
        const bool written =
            host_file_write(file, bytes.data(), static_cast<long>(bytes.size())) == 0;
        // The close comes first in the condition so that the handle is released even after a
        // failed write. It can also report a late write failure itself.
        if (host_file_close(file) != 0 || !written) {
            host_file_remove(candidate.c_str());
            return -1;
        }
        // Set only on success; a failed save leaves the caller's string as it was.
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
