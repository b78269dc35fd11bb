// The graphics library of our DOS platform stand-in: the classic drawing routines with their
// classic names, numbers and semantics, drawing into an in-memory indexed framebuffer.
//
// Coordinates are device pixels, relative to the current viewport; every routine clips to the
// device, and to the viewport when its clip flag is set, so no coordinate can write outside the
// framebuffer. Colour numbers above getmaxcolor() keep the low bits that the device has.
// Texts are NUL-terminated byte strings in code page 437.
#pragma once

#include <cstdint>

namespace gfx {

// Driver numbers reported by detection (initgraph with DETECT).
enum graphics_drivers {
    DETECT = 0,
    CGA = 1,
    MCGA = 2,
    EGA = 3,
    EGA64 = 4,
    EGAMONO = 5,
    IBM8514 = 6,
    HERCMONO = 7,
    ATT400 = 8,
    VGA = 9,
    PC3270 = 10
};

// Mode numbers per driver.
enum graphics_modes {
    CGAC0 = 0,
    CGAC1 = 1,
    CGAC2 = 2,
    CGAC3 = 3,
    CGAHI = 4,
    MCGAC0 = 0,
    MCGAC1 = 1,
    MCGAC2 = 2,
    MCGAC3 = 3,
    MCGAMED = 4,
    MCGAHI = 5,
    EGALO = 0,
    EGAHI = 1,
    EGA64LO = 0,
    EGA64HI = 1,
    EGAMONOHI = 3,
    HERCMONOHI = 0,
    ATT400C0 = 0,
    ATT400C1 = 1,
    ATT400C2 = 2,
    ATT400C3 = 3,
    ATT400MED = 4,
    ATT400HI = 5,
    VGALO = 0,
    VGAMED = 1,
    VGAHI = 2,
    PC3270HI = 0,
    IBM8514LO = 0,
    IBM8514HI = 1
};

// graphresult() codes.
enum graphics_errors {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grIOerror = -12,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
    grInvalidDeviceNum = -15,
    grInvalidPrinterInit = -16,  // the printer codes are never returned here; grapherrormsg
    grPrinterNotLinked = -17,    // still names them
    grInvalidVersion = -18
};

enum colors {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE
};

enum line_styles {
    SOLID_LINE = 0,
    DOTTED_LINE = 1,
    CENTER_LINE = 2,
    DASHED_LINE = 3,
    USERBIT_LINE = 4
};
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };

enum fill_patterns {
    EMPTY_FILL = 0,
    SOLID_FILL = 1,
    LINE_FILL = 2,
    LTSLASH_FILL = 3,
    SLASH_FILL = 4,
    BKSLASH_FILL = 5,
    LTBKSLASH_FILL = 6,
    HATCH_FILL = 7,
    XHATCH_FILL = 8,
    INTERLEAVE_FILL = 9,
    WIDE_DOT_FILL = 10,
    CLOSE_DOT_FILL = 11,
    USER_FILL = 12
};

enum putimage_ops { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };

enum font_names {
    DEFAULT_FONT = 0,
    TRIPLEX_FONT = 1,
    SMALL_FONT = 2,
    SANS_SERIF_FONT = 3,
    GOTHIC_FONT = 4
};
enum text_directions { HORIZ_DIR = 0, VERT_DIR = 1 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

// Records, in the classic layouts.
struct palettetype {
    unsigned char size;
    signed char colors[16];
};
struct pointtype {
    int16_t x;
    int16_t y;
};
struct viewporttype {
    int left, top, right, bottom;
    int clip;
};
struct linesettingstype {
    int linestyle;
    unsigned upattern;
    int thickness;
};
struct fillsettingstype {
    int pattern;
    int color;
};
struct textsettingstype {
    int font;
    int direction;
    int charsize;
    int horiz;
    int vert;
};
// The box of the pixels that a text sets, inclusive; right < left when it sets none.
struct textinktype {
    int left, top, right, bottom;
};

struct arccoordstype {
    int x, y;
    int xstart, ystart, xend, yend;
};

// Start-up and modes.
void initgraph(int *graphdriver, int *graphmode, const char *pathtodriver);
int graphresult();  // the last error, then reset to grOk
const char *grapherrormsg(int errorcode);
void setgraphmode(int mode);
int getgraphmode();
void closegraph();
int getmaxx();
int getmaxy();
int getmaxcolor();

// Colours and palette. Palette values are EGA colour values (0..63, two bits per gun).
void setbkcolor(int color);
int getbkcolor();
void setpalette(int colornum, int color);
void getpalette(palettetype *palette);
void setcolor(int color);
int getcolor();

// Styles.
void setfillstyle(int pattern, int color);
void getfillsettings(fillsettingstype *fillinfo);
void setfillpattern(const char *upattern, int color);  // 8 rows, high bit leftmost: USER_FILL
void getfillpattern(char *pattern);                    // the 8 rows of the user pattern
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void getlinesettings(linesettingstype *lineinfo);
void setwritemode(int mode);  // COPY_PUT or XOR_PUT, for lines

// Lines and shapes.
void line(int x1, int y1, int x2, int y2);
void lineto(int x, int y);
void linerel(int dx, int dy);
void moveto(int x, int y);
void moverel(int dx, int dy);
int getx();
int gety();
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void drawpoly(int numpoints, const pointtype *polypoints);
void fillpoly(int numpoints, const pointtype *polypoints);
void floodfill(int x, int y, int border);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void getarccoords(arccoordstype *arccoords);

// Pixels and images.
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void *bitmap);
void putimage(int left, int top, const void *bitmap, int op);

// Viewport and screen.
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype *viewport);
void clearviewport();
void cleardevice();

// Text.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void gettextsettings(textsettingstype *texttypeinfo);
void setusercharsize(int multx, int divx, int multy, int divy);
void outtextxy(int x, int y, const char *textstring);
int textwidth(const char *textstring);
int textheight(const char *textstring);
// Not of the classic set: the box of the pixels that outtextxy(x, y, textstring) would set in
// the current text settings, unclipped, relative to the viewport. The stroked face's
// descenders, slashes, brackets and the accents of its capitals reach outside the box of
// textwidth and textheight, and this box takes them in.
void gettextink(int x, int y, const char *textstring, textinktype *ink);

}  // namespace gfx
