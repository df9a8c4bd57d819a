// The directory player: every animation file of the working path played in turn, over and over,
// each with as many in-between frames as the number in its name says.
#pragma once

// Called by play_all_files, and by tests: the count of in-between frames a base name asks for.
// Read from left to right, a digit d makes the count count * 10 + d and an underscore sets it
// back to 0; other characters leave it alone. A count past the largest 16-bit one stays there.
int name_inbetween_count(const char* base);

// The A key: recalls each file of the path in turn (replacing the animation in memory) and plays
// it, until a key or a button stops the playback; then shows the current frame of the last file
// played. With no animation file in the path it says so and ends.
void play_all_files();
