// The pupil's identification box.
#pragma once

// Asks for the pupil's number (up to three digits) and name; fills nro and nome of the
// current trial record.
void enter_identity();
