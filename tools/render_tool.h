// zavotel-render: turns an animation file into pictures (GIF, PNG, SVG, BSAVE screen images)
// without a display. Everything it reads and writes goes through the host's file services.
#pragma once

// Called by the program's main and by tests: runs the renderer on these arguments and returns the
// exit status: 0 success, 1 a file that cannot be read or written or a frame that is not there,
// 2 bad options (the usage is printed).
int run_render_tool(int argc, char** argv);

// Called by the program's report_failure: prints a failure the engine reports while the
// renderer works (a file too long for the frame table, the pool exhausted) as a warning line.
void render_tool_warning(const char* message);
