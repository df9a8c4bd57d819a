// What the browser build's screenshot and export (web_screenshot.cpp, web_export.cpp) ask of the
// page (web_export.js): the numbers of the downloads, kept in the page's storage so that they go
// on after a reload, and the page's encoders, which take the animation's pictures a few at a time
// at the program's polls and offer the finished file as a download.
#pragma once

#include <cstdint>

extern "C" {
// The next number of the downloads named zavotel-NNNN<suffix> (suffix ".png", ".gif", ...).
int web_js_next_number(const char* suffix);
// Starts the page's encoder for an export of `kind` (ExportKind as a number) of `total` pictures
// of `width` x `height` at `fps` frames a second, whose pixels index the `colours` entries of
// `palette` (0xRRGGBB).
void web_js_export_begin(int kind, int width, int height, int fps, const uint32_t* palette,
                         int colours, int total);
// Hands the next picture to the encoder, `width` x `height` indices, shown for `delay`
// (centiseconds in a GIF, milliseconds in a WebP); only while web_js_export_state answers
// WEB_EXPORT_WANTS.
void web_js_export_frame(const uint8_t* pixels, int delay);
// How the page's export stands (WebExportState); `encoded` gets the pictures encoded so far,
// and at the end `note` (`size` bytes) says where the file went or why there is none.
int web_js_export_state(int* encoded, char* note, int size);
}

enum WebExportState {
    WEB_EXPORT_BUSY = 0,  // encoding, or getting ready: no picture now
    WEB_EXPORT_WANTS = 1, // ready for the next picture
    WEB_EXPORT_DONE = 2,  // ended: the file was offered, or it failed
};
