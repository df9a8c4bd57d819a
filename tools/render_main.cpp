// zavotel-render: the animation file renderer on the engine alone and the null host.
#include "engine/devices/failure.h"
#include "tools/render_tool.h"

void report_failure(const char* message) {
    render_tool_warning(message);
}

int main(int argc, char** argv) {
    return run_render_tool(argc, argv);
}
