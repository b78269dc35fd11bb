// The logical graphics layer: opens the graphics device for the detected adapter, keeps a
// logical coordinate space scaled to the device, and wraps the drawing routines in it.
// Integers are 16-bit as the layer defines them; products are formed in 32 bits. Each part is
// declared in the header named after the source that defines it; this one brings them all.
#pragma once

#include "toolkit/graphics/border_colour.h"
#include "toolkit/graphics/colour_fold.h"
#include "toolkit/graphics/device_readings.h"
#include "toolkit/graphics/ega_palette_value.h"
#include "toolkit/graphics/extents.h"
#include "toolkit/graphics/framed_label.h"
#include "toolkit/graphics/graphics_open.h"
#include "toolkit/graphics/points.h"
#include "toolkit/graphics/polygons.h"
#include "toolkit/graphics/rounded_frame.h"
#include "toolkit/graphics/text_blanking.h"
#include "toolkit/graphics/text_style.h"
#include "toolkit/graphics/wrappers.h"
