// A host for programs that run editor commands on the real file system without a window: keys
// come from a script, the screen is never shown, tones and waits return at once, and files are
// the POSIX file services. A script that runs out ends the program with status 3, since a command
// would otherwise wait for a key for ever.
#pragma once

// Called before a command that reads keys: the keys it will read, in order (replacing what was
// left of the last script).
void script_keys(const char* keys);
