#include "editor/shell/edit_request.h"

namespace {
int edit_request = EDIT_NONE;
} // namespace

void request_edit(int request) {
    edit_request = request;
}

int take_edit_request() {
    const int request = edit_request;
    edit_request = EDIT_NONE;
    return request;
}
