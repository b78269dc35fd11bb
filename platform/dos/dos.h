// The DOS run-time routines of our platform stand-in: keyboard, tick clock, speaker, text
// console, files and the two PC video services. The program sees DOS key codes, ticks and a
// character screen; which backend (window, terminal, headless) serves them is decided at start
// and is invisible from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace dos {

// ---- Start and end -------------------------------------------------------------------------

// What a program shows: the simulation draws graphics, the listers use the text screen.
enum class program_kind { graphics, text };

// Before anything else in main: a program started from the menu (with --from-menu) moves to
// the folder it keeps its files in, the class folder set in verdanto/class-folder of the XDG
// config folders or else $XDG_DATA_HOME/verdanto (made when missing). Without the option the
// current folder stays. Other arguments are ignored, as the original programs took none.
void enter_start_folder(int argc, char **argv);
bool started_from_menu();

// First call of every main: picks the backend (VERDANTO_BACKEND, else the window for a
// graphics program and the terminal for a text program), reads VERDANTO_KEYS and
// VERDANTO_EVENTS. A bad key script ends the program here with status 2.
void platform_start(program_kind kind);

// Ends the program: graphics closed, terminal restored, events logged, open C streams
// flushed. Every exit of the program goes through here.
[[noreturn]] void exit(int status);

// Ends a program that cannot go on: graphics closed and the terminal restored first, then the
// message (formatted as printf does, written as it is: no line end is added) goes where this
// program's messages go, and the program ends with status through exit. A graphics program's
// messages go to its standard output, the console it was started from; a text program's
// standard output is its screen, so they go to standard error, as do the platform's own when
// it cannot start.
[[noreturn]] void fatal(int status, const char *format, ...) __attribute__((format(printf, 2, 3)));

// A message that does not end the program (a trial that could not be saved): to standard
// error, so that it neither draws over the screen nor mixes with the program's output.
void warn(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A message that a user who started the program from the menu must see although no terminal
// shows him standard error (trials that wait to be saved): in a dialog box of the desktop, in
// the same box as a fatal message, and the program goes on once it is closed. Nothing where
// the backend has no desktop or the program was started otherwise; say it through warn too.
void notify(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Called once when the user ends the program from outside (the window closed, Ctrl-C,
// the key script run out), before the platform ends it with dos::exit. The program closes
// its files here. Only one hook; a later call replaces it.
void set_shutdown_hook(void (*hook)());

// ---- Keyboard ------------------------------------------------------------------------------
// Keys are DOS codes: a character of code page 437, or 0 followed by the scan code.

enum key_codes { KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESCAPE = 27, KEY_SPACE = 32 };
enum scan_codes {
    SCAN_F1 = 59,
    SCAN_F10 = 68,
    SCAN_HOME = 71,
    SCAN_UP = 72,
    SCAN_PGUP = 73,
    SCAN_LEFT = 75,
    SCAN_RIGHT = 77,
    SCAN_END = 79,
    SCAN_DOWN = 80,
    SCAN_PGDN = 81,
    SCAN_INS = 82,
    SCAN_DEL = 83
};

int getch();           // waits; an extended key gives 0, then its scan code at the next call
int kbhit();           // non-zero when a key is waiting
int bioskey(int cmd);  // 0: wait and read (scan code << 8 | character); 1: peek, 0 if none

// ---- Clock and speaker ---------------------------------------------------------------------

using clock_t = long;
constexpr double CLK_TCK = 18.2;       // what the programs divide by, as the original did
clock_t clock();                       // PC ticks (1193182 / 65536 a second) since program start
long biostime(int cmd, long newtime);  // cmd 0: ticks since midnight
std::time_t time(std::time_t *out);    // calendar time in seconds
void delay(unsigned milliseconds);
void sound(unsigned frequency);
void nosound();

// Not of DOS: a loop that polls the clock (and perhaps the keyboard) until the clock reaches a
// reading tells the run-time that reading first, so that the machine sleeps until then, or
// until a key comes, rather than waking at every tick in between. Only a hint: the loop reads
// the clock and the keyboard as before and is given the same readings. A key that comes ends
// the sleep; a key read ends the hint.
void polling_waits_for_clock(clock_t reading);     // a reading of clock()
void polling_waits_for_biostime(long reading);     // a reading of biostime(0, 0)

// ---- Console -------------------------------------------------------------------------------
// An 80 x 25 screen, columns and rows from 1. While graphics is open the console draws on the
// graphics screen in the adapter's character cells; otherwise it is the text screen (or, in a
// graphics program, standard output). Output is shown at once. Character 7 rings the bell.

void clrscr();
void gotoxy(int column, int row);
int printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int putch(int c);
int putchar(int c);  // the program's standard output stream
// Our extra: length bytes at the cursor, each shown as its glyph of the code page, control
// codes too, as a write into the screen's memory shows them: nothing rings and the cursor
// moves one cell to the right per byte, never to another row; bytes past the right edge are
// not shown.
void put_glyphs(const char *text, std::size_t length);

// Reads one line with echo and editing, in place of the unbounded gets: at most max_chars
// characters are kept (further keys are refused with the bell), Backspace edits, Enter ends.
// buffer holds max_chars + 1 bytes. Returns buffer.
char *read_line(char *buffer, std::size_t max_chars);

// ---- Files ---------------------------------------------------------------------------------

// The full name of a file found in the current directory, then in the directories of PATH;
// null when not found. The result lives until the next call.
const char *searchpath(const char *name);

// The DOS open modes. They are not called O_RDONLY and so on, as DOS called them: a C library
// may define those names as macros in any of its headers (musl does, through <fcntl.h>, which
// the C++ library's own headers include), and a macro cannot be kept out of a namespace.
enum open_flags {
    open_read_only = 0,
    open_write_only = 1,
    open_read_write = 2,
    open_text = 0x4000,
    open_binary = 0x8000,
};
int open(const char *path, int flags);                // -1 on failure
int read(int handle, void *buffer, unsigned length);  // text mode: CR LF read as LF, Ctrl-Z ends
int close(int handle);
long filelength(int handle);

int fileno(std::FILE *stream);
int chsize(int handle, long size);  // cut or extend a file to size bytes; 0 on success
int commit(int handle);             // write the file's data through to the disk; 0 on success
int commit_directory_of(const char *path);  // the same for the folder entry of a file

// Record locks, as the run-time's lock and unlock: an exclusive lock on length bytes of an open
// file from offset (length 0: to the end of the file, however far it grows), honoured between
// processes and machines sharing the file. lock never waits: 0 on success, -1 with errno EACCES
// when another process holds a lock on the range, EINVAL when the file system does not lock
// files (as DOS without its file-sharing support), another errno on any other failure. A lock
// ends with unlock, when the process closes any handle of that file, or when the process ends.
int lock(int handle, long offset, long length);
int unlock(int handle, long offset, long length);
// Our extra: lock, tried again while another process holds the range, for at most
// milliseconds; the process sleeps between tries. The same results as lock.
int lock_waiting(int handle, long offset, long length, unsigned milliseconds);

// ---- Files a class shares (our extras) -------------------------------------------------------
// Every pupil of a class writes in its folder, and any of them may put a link, a FIFO or a
// device at a name the programs use, or leave files that the others cannot write. These open
// and replace the folder's files so that no pupil can turn another's session against his own
// files, and so that a file one pupil makes the others may write too.

enum class shared_access { read, read_write };

// Opens the regular file at path as a stream ("rb", or "rb+"), never through a link in its last
// part, never waiting on a FIFO or touching a device; with create, makes it when nothing is at
// the name. A file made in a folder that its group may write (a class folder) is readable and
// writable by the group whatever the umask; elsewhere the umask holds. Null on failure, with
// *not_regular saying what is at the name when it is not a regular file ("a FIFO", in the
// user's language), else null and errno set.
std::FILE *open_shared_file(const char *path, shared_access access, bool create,
                            const char **not_regular);

// Replaces the file at path by length bytes so that the name holds the old file or the whole
// new one: a new file made exclusively beside it under a name nobody can foresee, written,
// synced, given the group and mode of the file it replaces (those of a new file when there is
// none; readable and writable by the group in a class folder), renamed over it, the folder
// synced. 0 on success; -1 with errno set, the new file removed and the old one as it was.
int replace_shared_file(const char *path, const void *bytes, std::size_t length);

// Which file an open handle reaches: two handles with equal identities reach the same file.
struct file_identity {
    std::uint64_t device, inode;
};
int identity_of(int handle, file_identity *out);  // 0, or -1 with errno set
// The file at path, itself when it is a link; 0, or -1 with errno set (ENOENT: nothing there).
int identity_of_name(const char *path, file_identity *out);

// The name in the current folder as a full path; null when the current folder is unknown.
// The result lives until the next call of this or of searchpath.
const char *full_path_of(const char *name);

// The user's own folder for what outlives a session and is nobody else's business:
// $XDG_STATE_HOME/verdanto, by default ~/.local/state/verdanto. With make it is made when
// missing, private (0700) as are the missing folders above it. Null, errno set, when HOME is
// unknown or the folder cannot be made. The result lives until the next call.
const char *state_folder(bool make);

// ---- PC video services ---------------------------------------------------------------------

union REGS {
    struct {
        uint16_t ax, bx, cx, dx, si, di, cflag, flags;
    } x;
    struct {
        uint8_t al, ah, bl, bh, cl, ch, dl, dh;
    } h;
};
int int86(int interrupt, REGS *in, REGS *out);
unsigned char inportb(int port);
void outportb(int port, unsigned char value);

// What the border services last set: the overscan register value of the attribute controller
// (port writes) and the BIOS border colour (interrupt 10h, AH 0Bh, BH 0); -1 while never set.
int overscan_register();
int bios_border_colour();

}  // namespace dos
