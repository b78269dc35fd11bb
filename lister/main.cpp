// reslist1 / reslist2: lists the edition's history file on the text screen.
#include "lister/listing.h"
#include "platform/dos/dos.h"

int main(int argc, char **argv) {
    dos::enter_start_folder(argc, argv);
    // Opened before the terminal is taken over, so that a message about the file stays on screen.
    open_listed_file();
    dos::platform_start(dos::program_kind::text);
    listar();
    std::fclose(pont_fich);
    dos::exit(0);
}
