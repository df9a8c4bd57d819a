// The video library as a module: the same encoder as engine/video/video_output.h, built as a
// shared object that the editor loads with the system's dynamic loader at its first video export,
// so that the editor starts without FFmpeg's libraries and still exports GIFs where the module is
// missing. The module's one entry point gives the encoder's table, whose version is checked.
#pragma once

#include <string>

#include "engine/pictures/video_encoder.h"

// The module's file. The editor looks for it beside its own program first (the build tree), then
// in the directory the package installs it in (ZAVOTEL_VIDEO_MODULE_DIR, given by the build
// relative to the programs' directory: ../lib/x86_64-linux-gnu/zavotel).
constexpr const char* VIDEO_MODULE_FILE = "zavotel-video.so";
// The environment variable that names the module's file instead, for the tests and for trying
// another build's module.
constexpr const char* VIDEO_MODULE_VARIABLE = "ZAVOTEL_VIDEO_MODULE";
// The entry point's name, as the loader looks it up.
constexpr const char* VIDEO_MODULE_ENTRY = "zavotel_video_module";

extern "C" {
// The entry point, defined in the module alone: the encoder's table.
const VideoEncoderTable* zavotel_video_module();
}

// Called by the editor's export on the main thread when a video is to be made: the module's
// encoder, loaded at the first call and kept loaded. Null with `why` saying which file is missing
// or why it cannot be used ("video export needs the module PATH: not found", "the module PATH
// cannot be loaded: REASON"); a later call tries again.
const VideoEncoderTable* video_module_load(std::string& why);
