// The lister's history reader over an arbitrary history file, on the headless text screen. The
// input is the file itself. The key script answers every page break and the final wait; when
// the file's first byte is odd the first page break is answered with Escape.
#include <cstdint>
#include <string>

#include "fuzz/support.h"
#include "lister/listing.h"
#include "sim/edition.h"
#include "sim/history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::size_t records = size / edition().record_size;
    const std::size_t page_breaks = records / 20;
    std::string keys;
    for (std::size_t k = 0; k < page_breaks + 2; ++k)
        keys += (k == 0 && page_breaks > 0 && (data[0] & 1)) ? "Esc\n" : "Space\n";

    fuzz::start_headless(dos::program_kind::text, keys);
    fuzz::write_file(edition().history_file, data, size);
    tecla = 0;  // a run starts with anything but Escape
    pont_fich = open_edition_history(dos::shared_access::read);
    listar();
    std::fclose(pont_fich);
    pont_fich = nullptr;
    fuzz::finish_input();
    return 0;
}
