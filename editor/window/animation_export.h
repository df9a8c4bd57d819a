// The animation exported from the editor as an animated GIF, an MP4 video, an animated PNG or an
// animated WebP, numbered like the screenshots (zavotel-0001.gif, zavotel-0001.mp4,
// zavotel-0001.apng, zavotel-0001.webp and upwards, never over an existing file). The
// pictures are drawn at once on the calling thread, from the frame table, into memory; encoding
// and writing them run on a thread of their own so that the editor goes on meanwhile.
#pragma once

#include <string>

enum class ExportKind { gif, mp4, apng, webp };

// Called by the window's export keys (Ctrl+F6 GIF, Ctrl+F7 MP4, Ctrl+F8 APNG, Ctrl+F9 WebP) on the
// main thread: draws every frame
// as playback draws it in the display mode and colours the screen has (cleared buffer, segments
// by OR, fills painted), leaving the document, the screen and the raster state as they were, and
// starts writing them into `directory` (ending in '/') at `fps` frames a second. The GIF, the APNG
// and the WebP hold the exact pixels, or with `monitor_aspect` the 640 x 480 picture a monitor
// showed, and loop for ever; the MP4 is always 640 x 480. The MP4 and the APNG need the video
// module (engine/video/video_module.h), loaded here at the first of them. False with `note`
// saying why when nothing starts (no frames, the text screen, an
// export still running, the video module missing or broken); true with `note` saying that it
// started.
bool export_start(ExportKind kind, const char* directory, int fps, bool monitor_aspect,
                  std::string& note);
// Called by the host's loop on the main thread, often: true with `note` when the export has news
// for the title: its progress about once a second, and at the end where it went or why it failed.
bool export_poll(std::string& note);
// Called by the host before it exits, and by tests: waits until a running export has ended.
void export_wait();
