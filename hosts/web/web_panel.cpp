// The files the page opens and the links it makes. A click in the page's panel, an animation
// dropped on the page and a link the page was opened from all end here as the main loop's open
// request (editor/shell/edit_request.h), taken between commands; the page's Copy link is given the
// animation's bytes as a Store of it writes them.
#include <cstdint>
#include <vector>

#include "editor/files/path.h"
#include "editor/shell/edit_request.h"
#include "engine/document/document.h"
#include "engine/storage/animation_file.h"
#include "hosts/web/web_host.h"

namespace {

void take_open() {
    char path[PATH_ROOM];
    if (web_js_take_open(path, sizeof path) > 0) request_open(path);
}

// Without a frame a Store writes nothing, and the page says so in place of a link.
void give_link_bytes() {
    std::vector<uint8_t> bytes;
    if (doc.frames.frame_count > 0) encode_animation(bytes);
    web_js_link(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

bool panel_event(const WebEvent& e) {
    switch (e.type) {
    case WEB_OPEN:
        take_open();
        return true;
    case WEB_LINK:
        give_link_bytes();
        return true;
    default:
        return false;
    }
}
