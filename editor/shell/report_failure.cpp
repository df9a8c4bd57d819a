// The editor shows every failure the engine finds as an error on the top row. Each program that
// links the editor compiles this file itself, so that the engine's call finds it whatever order
// the libraries are linked in.
#include "engine/devices/failure.h"
#include "editor/ui/messages.h"

void report_failure(const char* message) {
    show_error(message);
}
