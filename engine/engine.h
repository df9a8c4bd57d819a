// The engine as a whole: what every program built on it (the editor, the tools, the fuzz targets,
// the engine's own tests) runs before it uses it.
#pragma once

// Called once before a program's first use of the engine, and by tests before each case: puts
// the state of every engine subsystem back to its initial values (screen memory and the adapter,
// the raster and the fill, the display mode, the pointer, the speaker, the document with its pool
// emptied). The pool's budget and the frame rate stay: they are the host's options.
void engine_init();
