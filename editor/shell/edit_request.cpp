#include "editor/shell/edit_request.h"

namespace {
int edit_request = EDIT_NONE;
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

void answer_edit(const char* text) {
    answer.number++;
    answer.text = text;
}

const EditAnswer& edit_answer() {
    return answer;
}
