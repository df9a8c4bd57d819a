// zavotel-import: SVG drawings to an animation file, on the engine alone and the null host.
#include "engine/devices/failure.h"
#include "tools/import_tool.h"

void report_failure(const char* message) {
    import_tool_warning(message);
}

int main(int argc, char** argv) {
    return run_import_tool(argc, argv);
}
