// Drawing the document: every picture is drawn through the workspace, one object after the other.
#include "document/draw.h"

#include "devices/fill.h"
#include "devices/raster.h"
#include "document/document.h"

void draw_workspace() {
    const Workspace& ws = doc.workspace;
    const int used = workspace_used();
    // The seed record holds the paint seeds, not a segment.
    const bool seeded = ws.seed_count != 0 && used > 0;
    const int segments = seeded ? used - 1 : used;
    for (int i = 0; i < segments; i++) {
        const Segment& s = ws.records[i];
        draw_segment(s.x1, s.y1, s.x2, s.y2);
    }
    // Exclusive-OR drawing never fills: a flashing or rubber-band copy shows only its outline.
    if (!seeded || raster.xor_mode != 0) return;
    const Segment& seed = ws.records[used - 1];
    fill_seed(seed.x1, seed.y1, ws.fill_color1);
    if (ws.seed_count == 2) fill_seed(seed.x2, seed.y2, ws.fill_color2);
}

void draw_frame(int index) {
    if (index < 0 || index >= doc.frames.frame_count) return;
    load_frame(index);
    for (int i = 0; i < doc.objects.object_count; i++) {
        load_object(i);
        draw_workspace();
    }
    empty_workspace();
}
