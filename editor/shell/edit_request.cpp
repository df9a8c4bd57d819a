/*
 * Passes requests from a host to the main loop through two single slots, one for undo, redo or a
 * frame and one for a file. A newer request overwrites an untaken one, and taking empties the
 * slot. The frame number sits outside its slot and survives the taking, so it is read afterwards.
 * Answers go back with a rising count.
 */
#include "editor/shell/edit_request.h"

#include <cctype>

namespace {
int edit_request = EDIT_NONE;
int frame_asked = 0;
std::string file_asked;
EditAnswer answer;
} // namespace

void request_edit(int request) {
    edit_request = request;
}

int take_edit_request() {
    const int request = edit_request;
    edit_request = EDIT_NONE;
    return request;
}

void request_frame(int index) {
    edit_request = EDIT_GET_FRAME;
    frame_asked = index;
}

int requested_frame() {
    return frame_asked;
}

void request_open(const std::string& file) {
    file_asked = file;
}

std::string take_open_request() {
    std::string file;
    file.swap(file_asked);
    return file;
}

void answer_edit(const char* text) {
    answer.number++;
    answer.text = text;
}

const EditAnswer& edit_answer() {
    return answer;
}

bool names_animation(const std::string& file) {
    static constexpr char EXTENSION[] = ".zvt";
    constexpr std::size_t length = sizeof EXTENSION - 1;
    // A bare ".zvt" has no name before the extension and is refused.
    if (file.size() <= length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        // std::tolower needs a non-negative value, hence the unsigned char.
        const auto c = static_cast<unsigned char>(file[file.size() - length + i]);
        if (std::tolower(c) != EXTENSION[i]) return false;
    }
    return true;
}
