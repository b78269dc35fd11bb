// Shared pieces of the fuzz targets: a scratch folder as the current directory, the headless
// platform started inside the process, and the graphics device opened on a chosen adapter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

namespace fuzz {

// The folder the code under test may fill with files; it is the current directory and is made
// on the first call. The key script and other harness files live elsewhere, so that nothing the
// input names can overwrite them.
const std::string &scratch_folder();

// A full path for a harness file of that name, outside the scratch folder.
std::string harness_path(const std::string &name);

// The end of an input: the platform ended (graphics closed) and the scratch folder emptied.
void finish_input();

// Writes bytes to a file (a name in the scratch folder, or a full path).
void write_file(const std::string &name, const uint8_t *data, std::size_t size);
void write_file(const std::string &name, const std::string &bytes);

// Ends the running platform and starts the headless one afresh with this key script, so that
// no state of an earlier input carries over.
void start_headless(dos::program_kind kind, const std::string &keys);

// The adapters the graphics library knows, by their VERDANTO_ADAPTER names.
inline constexpr int adapter_count = 10;
const char *adapter_name(int index);

// graphics_open on an adapter (index taken modulo adapter_count) with the simulation's colours,
// then the simulation's logical space of 319 x 199. The settings byte also picks the
// resolution class (0 to 2) and the CGA mode (0 to 3) handed to graphics_open.
void open_adapter(int index, uint8_t settings);

// A picture file of 66 x 34 pixels, one of a few shapes: full, short, empty or over-long.
std::string sample_picture(unsigned variant);

}  // namespace fuzz
