/*
 * Puts the engine's subsystems back to their starting state; history_reset must follow
 * document_init, because it takes the document standing then as the first state.
 */
#include "engine/engine.h"

#include "engine/devices/display.h"
#include "engine/devices/fill.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/history.h"

void engine_init() {
    video_init();
    raster_init();
    fill_init();
    display_init();
    pointer_init();
    speaker_init();
    document_init();
    history_reset();
}
