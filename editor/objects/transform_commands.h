// The Obj menu's transforms about a focal point (rotate, shrink or grow, reflect), Smooth, and
// the Frame menu's Translate, with the settings they keep between uses.
#pragma once

#include <cstdint>

struct TransformState {
    int16_t rotate_angle;     // the last angle entered, in degrees
    double rotate_radians;    // the same angle in radians, the value rotation uses
    double growth_factor;     // the scale factor of shrink/grow: the percentage entered / 100
    int16_t shrink_axes;      // the axes shrink/grow changes: bit 0 x, bit 1 y
    int16_t focal_x, focal_y; // the focal point of the last shrink/grow or reflection
};

extern TransformState transform;

// Puts the settings back to their values at start; Initialize does not call it.
void transform_init();

// What a transform works on: the focal point and the index of the object that receives the
// result, or index NO_OBJECT when there is nothing to transform.
struct FocalPoint {
    int16_t x, y;
    int index;
};

// Called by the transforms and Paint: decides the object (an open workspace gets a new entry
// reserved for it; otherwise the user chooses one, which is loaded), then lets the user place
// the point with the pointer, its coordinates shown bottom left with y counted upwards, until a
// button (left down for the caller) or a key (used up). With 49 objects and an open workspace
// the full table is signalled and nothing is reserved.
FocalPoint choose_focal_point();

// The a key: asks for the rotation angle.
void ask_angle();
// The K key: asks for the growth percentage.
void ask_growth();
// The t key and Obj "Rotate".
void rotate_object();
// The k key and Obj "Shrink/grow"; its Shrink submenu chooses the axes.
void shrink_grow_object();
// The Shrink submenu's items.
void shrink_both_axes();
void shrink_x_axis();
void shrink_y_axis();
// Obj "Reflect x" and "Reflect y".
void reflect_x();
void reflect_y();
// Frame "Translate": shifts every object of the working drawing by the anchor's offset from
// (100, 100).
void translate_frame();
// Obj "Smooth".
void smooth_object();
