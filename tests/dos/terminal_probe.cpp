// A small text program for the terminal tests, laid out like the results lister: a heading,
// a rule, a row with letters of the upper half of code page 437; it shows the first key it
// reads and ends at the second. With the argument "pace" it runs the programs' waits after
// each key instead (see paced_waits.h), until q.
#include <cstring>

#include "platform/dos/dos.h"
#include "tests/dos/paced_waits.h"

int main(int argc, char **argv) {
    dos::platform_start(dos::program_kind::text);
    if (argc > 1 && std::strcmp(argv[1], "pace") == 0) {
        dos::printf("pace");
        while (dos::getch() != 'q') paced_waits::run();
        dos::exit(0);
    }
    dos::clrscr();
    dos::gotoxy(20, 1);
    dos::printf("Listagens do ficheiro de reultados");
    dos::gotoxy(1, 3);
    for (int i = 0; i < 80; ++i) dos::putch('-');
    dos::gotoxy(5, 4);
    dos::printf("Jos\x82 Concei\x87\x84o");
    int key = dos::getch();
    int scan = key == 0 ? dos::getch() : 0;
    dos::gotoxy(1, 5);
    dos::printf("tecla %d %d", key, scan);
    dos::getch();
    dos::exit(0);
}
