// The animation's export in the browser build, which has no GIF or video encoder: the export
// keys (Ctrl+F6 to Ctrl+F9) say so in the window's note, and nothing runs. Linked in place of
// editor/window/animation_export.cpp.
#include "editor/window/animation_export.h"

bool export_start(ExportKind, const char*, int, bool, std::string& note) {
    note = "the browser build cannot export yet";
    return false;
}

bool export_poll(std::string&) {
    return false;
}

void export_wait() {}
