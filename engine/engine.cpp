/*
 * Resets the devices first, then the document and last its history, so that a new start inherits
 * none of their earlier state.
 */
#include "engine/engine.h"

#include "devices/display.h"
#include "devices/fill.h"
#include "devices/pointer.h"
#include "devices/raster.h"
#include "devices/speaker.h"
#include "devices/video.h"
#include "document/document.h"
#include "document/history.h"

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
