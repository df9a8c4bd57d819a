// zavotel-import: SVG drawings to an animation file, each file a frame in the order given (or,
// with --layers, each top-level group of a file a frame). The file is written through the
// engine's document and storage, exactly as Store writes it.
#pragma once

// Called by the program's main and by tests: runs the importer on these arguments and returns the
// exit status: 0 success, 1 a file that cannot be read or written, is no SVG drawing, or holds
// more than an animation can (nothing is written then unless --keep-going), 2 bad options.
int run_import_tool(int argc, char** argv);

// Called by the program's report_failure: prints a failure the engine reports while the importer
// works (the pool exhausted) as a warning line.
void import_tool_warning(const char* message);
