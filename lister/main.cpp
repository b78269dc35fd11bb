// reslist1 / reslist2: lists the edition's history file on the text screen.
#include "lister/listing.h"
#include "platform/dos/dos.h"
#include "sim/history_file.h"

int main(int argc, char **argv) {
    dos::enter_start_folder(argc, argv);
    // Opened before the terminal is taken over, so that a message about the file stays on
    // screen. The lister only ever reads it, so listing can never damage it, even on a
    // read-only share; a missing file is created empty, as the simulation would create it.
    pont_fich = open_edition_history(dos::shared_access::read);
    dos::platform_start(dos::program_kind::text);
    listar();
    std::fclose(pont_fich);
    dos::exit(0);
}
