#include "editor/shell/edit_request.h"

namespace {
int edit_request = EDIT_NONE;
int frame_asked = 0;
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

void answer_edit(const char* text) {
    answer.number++;
    answer.text = text;
}

const EditAnswer& edit_answer() {
    return answer;
}
