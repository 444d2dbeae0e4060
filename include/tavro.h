/*
 * Tavro: hardware-accelerated 2D drawing, text and in-window controls for Windows hosts (32- and
 * 64-bit).
 *
 * Every function uses the __stdcall convention (on x64 the one x64 convention) and is exported
 * under its undecorated name.
 * Rectangles follow the Win32 convention: left and top are inside, right and bottom outside.
 */
#ifndef TAVRO_H
#define TAVRO_H

#include <stdint.h>

#if defined(_WIN32) && !defined(TAVRO_NO_WINDOWS_H)
#include <windows.h>
#else
/* Layout-compatible stand-ins, used where <windows.h> is not wanted or not available. */
typedef struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} RECT;
typedef struct tagPOINT {
    int32_t x;
    int32_t y;
} POINT;
typedef struct HWND__* HWND;
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define TAVRO_API __stdcall
#else
#define TAVRO_API
#endif

/* The drawing context, an opaque handle. */
typedef struct D2DRAW D2DRAW;

#define TAVRO_E_FAIL ((int)0x80004005) /* the failure value of the drawing exports */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The drawing frame ------------------------------------------------------------------- */
/* Drawing exports called before DxInit (or after DxCoda) write the null-context message (a
 * Japanese text in code page 932) to the debugger and return their failure value. */

/* Creates the drawing context over the host's window: picks the display mode that fits the
 * logical width x height (every later position is in that space), the depth format and the
 * device. A second call returns the first context and ignores its arguments. The handle is the
 * same whether the set-up succeeded or not; after a failed set-up the drawing exports return
 * TAVRO_E_FAIL. A null or destroyed window makes the set-up fail. */
D2DRAW* TAVRO_API DxInit(HWND window, int width, int height, int fullScreen);

/* Begins the frame and clears it to (r, g, b) (only the low byte of each counts), with depth 1.
 * Returns the result of BeginScene. */
int TAVRO_API DxStartDraw(int r, int g, int b);

/* Draws everything queued, then the controls, and presents the frame; resets a lost device.
 * Returns 0 (TAVRO_E_FAIL without a usable device). */
int TAVRO_API DxEndDraw(void);

/* Switches between window (0) and full screen (nonzero; only the low byte counts). Back in a
 * window, the window has a caption and a client area of the logical size at the place it had.
 * Returns 0; -1 without a context (the debug message is then written twice) or a device, or
 * once the host has destroyed the window. */
int TAVRO_API DxChangeWindow(int fullScreen);

/* Ends the use of the library: controls, fonts, textures and the device are released and the
 * host's window procedure is given back. DxInit may be called again afterwards. */
void TAVRO_API DxCoda(void);

/* Addition: saves the frame completed by the next DxEndDraw (everything drawn, controls
 * included, before it is presented) to fileName, in the format its extension names (.bmp, .png,
 * .jpg, .tga, .dds; without D3DX only .bmp, .png and .jpg). Returns 0 when the request is taken,
 * TAVRO_E_FAIL for a missing name, an unknown extension or a format that cannot be written here.
 * A save that fails later writes a debug string. */
int TAVRO_API DxSaveScreenshot(const char* fileName);

/* ---- Sprites ----------------------------------------------------------------------------- */
/* Quads are queued and drawn at the next DxEndDraw (or DxGExecute) in depth order: opaque quads
 * (blend mode 0) nearest first, then blended ones farthest first; z runs from 0 (near) to 1
 * (far). Positions are logical pixels; the quads are placed by their centre. Each returns 0, or
 * TAVRO_E_FAIL when the quad could not be queued. */

/* A width x height rectangle centred on (x, y) in colour (r, g, b, a); low bytes count. */
int TAVRO_API DxGFill(int x, int y, float z, int width, int height, int r, int g, int b, int a);

/* Copies the width x height texels at (srcX, srcY) of the image in slot 1:1, centred on (x, y),
 * in the colour set by DxGMode. A slot that holds no image gives a plain rectangle. */
int TAVRO_API DxGCopy(int x, int y, float z, int slot, int srcX, int srcY, int width, int height);

/* Stretches the srcWidth x srcHeight texels at (srcX, srcY) of slot to width x height, centred
 * on (x, y) and turned clockwise by angle (radians). */
int TAVRO_API DxGRotate(int x, int y, float z, int width, int height, float angle, int slot,
                        int srcX, int srcY, int srcWidth, int srcHeight);

/* The blend mode of later quads (0 opaque, 1 alpha blending, 2 additive) and, for modes other
 * than 0, the alpha (clamped to 0..255) of later copies. Returns 0. */
int TAVRO_API DxGMode(int mode, int alpha);

/* Draws everything queued now. Returns 0. */
int TAVRO_API DxGExecute(void);

/* Loads an image file (BMP, PNG, JPEG, GIF, TIFF, TGA, DDS, and whatever else D3DX reads when
 * it is installed) into slot, or into the first empty slot for -1. The slot's texture is the
 * image rounded up to powers of two, the image at its top-left at one texel per pixel. A load
 * into a filled slot replaces its image; an image that cannot be read leaves the slot as it
 * was. Returns 0. */
int TAVRO_API DxGLoad(const char* fileName, int slot);

/* The same from an image file's bytes in memory. Returns 0. */
int TAVRO_API DxGLoadMem(const void* data, unsigned int size, int slot);

/* ---- Text ------------------------------------------------------------------------------- */
/* Text is multibyte in the text code page: the system's ANSI code page (Shift-JIS under code
 * page 932) unless DxSetTextCodePage chose another. In a double-byte page a lead byte followed
 * by a non-NUL byte is one two-byte character; in UTF-8 a character is one to four bytes and
 * each run of malformed bytes one character. Each character of a line is one glyph made from the
 * system font on first use and reused afterwards. */

/* Addition: makes codePage the text code page of every string the library takes or gives (text
 * lines, face names, captions, items, edit texts, typed characters and the clipboard), for the
 * whole process; 0 is the system's ANSI code page, the default. Another page must be one Windows
 * knows whose characters take one or two bytes (932, 936, 949, 950, 1252, ...), or 65001
 * (UTF-8). With a page chosen, glyphs and face names go by their Unicode values, so Shift-JIS
 * text draws right on a Windows of any locale; when the page differs from the system's (UTF-8
 * always does), typed characters (input method included) arrive in it and the clipboard's
 * Unicode text (CF_UNICODETEXT) is converted to and from it, a character the page cannot
 * represent being dropped. In UTF-8 a character is one to four bytes everywhere the library
 * steps over characters (glyphs, items, the edit box's caret, selection, Backspace and Delete);
 * typed WM_CHAR units, surrogate pairs included, and finished input-method strings arrive as
 * their UTF-8 bytes; each run of malformed bytes (stray continuation, cut short, overlong,
 * surrogate, past U+10FFFF) is one character, drawn as U+FFFD, copied as U+FFFD and kept byte
 * for byte in an edit text; characters past U+FFFF draw from the font's glyph for them, else
 * its missing-character glyph. Call it before DxInit. Returns 0; TAVRO_E_FAIL, with nothing
 * changed, for another page (UTF-7, GB18030, an unknown or negative one) and while the library
 * is initialised (between DxInit and DxCoda). */
int TAVRO_API DxSetTextCodePage(int codePage);

/* Registers the font (faceName, height, variant) when it is new and makes it the current font.
 * height is in pixels: positive for the character height, negative for the cell height. variant
 * only tells fonts apart (two variants of one face and height draw alike). A null or empty face
 * name registers nothing. Returns 0; TAVRO_E_FAIL before DxInit. */
int TAVRO_API DxSetFont(const char* faceName, int height, int variant);

/* Unregisters the font of that key and gives its glyph textures back; an unknown key does
 * nothing. The current font stays current and makes its glyphs again when next drawn. Returns 0;
 * TAVRO_E_FAIL before DxInit. */
int TAVRO_API DxReleaseFont(const char* faceName, int height, int variant);

/* The three text exports draw one line with the current font at depth z, in the colour
 * (r, g, b, a) (low bytes; the glyph coverage scales a), with the blend mode set by DxGMode.
 * There is no line breaking: a line feed or a tab is drawn as a character. A null or empty text,
 * or no current font, draws nothing. Each returns 0; TAVRO_E_FAIL before DxInit or without a
 * usable device. */

/* Draws text with the top-left corner of its first character at (x, y). */
int TAVRO_API DxPlainMes(const char* text, int x, int y, float z, int r, int g, int b, int a);

/* Draws text centred on (x, y), horizontally by the characters' advances, vertically by the
 * font's cell. */
int TAVRO_API DxCenterMes(const char* text, int x, int y, float z, int r, int g, int b, int a);

/* Draws text centred on (x, y) like DxCenterMes, every character scaled to the pixel height
 * size (relative to the font's registered height; a negative size keeps the font's size) and
 * turned by angle radians (clockwise on screen) about its own centre, so the characters turn in
 * place on a horizontal line. A font registered with height 0 draws nothing with size >= 0. */
int TAVRO_API DxRotateMes(const char* text, int x, int y, float z, int size, float angle, int r,
                          int g, int b, int a);

/* ---- Controls --------------------------------------------------------------------------- */
/* Controls live in the drawing context and are drawn by every DxEndDraw over the host's quads.
 * The first control export replaces the host window's procedure with the library's: from then on
 * the window's messages reach the controls first (mouse positions converted into the logical
 * space), and whatever no control consumes reaches the host's own procedure unchanged. DxCoda
 * destroys the controls and gives the procedure back. Controls are addressed by the host's ID;
 * when several share one, the oldest is meant. Without a context every control export writes the
 * null-context message and returns 0. */

/* A click on a text button (left button pressed and released over it) posts
 * WM_COMMAND(wParam = the button's ID, lParam = 0) to the host window. */

/* DxControlSendHandle commands. */
#define TAVRO_CMD_DESTROY 1         /* destroy the control */
#define TAVRO_CMD_SET_TEXT 3        /* value: a const char* (copied); a caption or a text */
#define TAVRO_CMD_GET_TEXT_LENGTH 4 /* the text's length in bytes (edit boxes, combo boxes) */
#define TAVRO_CMD_GET_TEXT 5        /* value: a buffer of length + 1 bytes (edit, combo boxes) */

/* DxControlSendHandle results besides the command's own. */
#define TAVRO_SEND_OK 0
#define TAVRO_SEND_UNSUPPORTED 2 /* the control does not know the command */
#define TAVRO_SEND_NO_CONTROL 3  /* no control has the ID */
#define TAVRO_SEND_FAILED (-1)   /* out of memory, or a null text or buffer */

/* Makes a push button of width x height with its top-left corner at (x, y) (logical
 * coordinates) and caption (copied; null is the empty caption), drawn in the font current now
 * (select one with DxSetFont first). Pressed, it takes the keyboard focus (unless visible is 0:
 * an invisible button is still drawn and clicked, but never focused) and is drawn pushed in; a
 * click posts WM_COMMAND with id and gives the focus up. Returns an opaque non-null handle, or
 * null without a context or memory. */
void* TAVRO_API DxControlCreateButton(int id, int x, int y, int width, int height, int visible,
                                      const char* caption);

/* Makes a single-line edit box of width x height with its top-left corner at (x, y), its text
 * empty, drawn in the font current now. A click gives it the keyboard focus and places the caret;
 * it takes typed characters (WM_CHAR, a two-byte character as its two bytes), the editing keys
 * and the clipboard (CF_TEXT), and moves the input method's composition window to its caret.
 * While it has the focus, WM_KEYDOWN and WM_KEYUP do not reach the host's procedure. With visible
 * 0 it is drawn but ignores input. Read and set its text with TAVRO_CMD_GET_TEXT_LENGTH,
 * TAVRO_CMD_GET_TEXT and TAVRO_CMD_SET_TEXT (which selects the new text). Returns an opaque
 * non-null handle, or null without a context or memory. */
void* TAVRO_API DxControlCreateEdit(int id, int x, int y, int width, int height, int visible);

/* Makes a static combo box (a box showing a text the user cannot type, an arrow button at its
 * right end and a drop-down list) of width x height with its top-left corner at (x, y). The
 * text box is width - height wide, the button the height x height square at its right end; the
 * list opens under both, as wide as the combo, with rows as high as the font current now (select
 * one with DxSetFont first; for a font selected with a height of 0 or less, the font's cell
 * height). items holds the choices, separated by line breaks: CR, LF or CR LF, and runs of them
 * give no empty items (null: no items). A click on the button, or a press and release on the
 * box, opens the list; a click on a row, or Up and Down (list open or not), shows that item and
 * closes the list; Escape (while open) and a click elsewhere close it. The text starts empty;
 * read the choice with TAVRO_CMD_GET_TEXT_LENGTH and TAVRO_CMD_GET_TEXT, set it with
 * TAVRO_CMD_SET_TEXT (any text; a null value gives TAVRO_SEND_FAILED). Returns an opaque non-null
 * handle, or null without a context, without a current font (or one whose rows would have no
 * height), or without memory; then nothing is made. */
void* TAVRO_API DxControlCreateStaticCombox(int id, int x, int y, int width, int height,
                                            int visible, const char* items);

/* Makes an editable combo box: an edit box of (width - height) x height at (x, y) whose text
 * the user types (as DxControlCreateEdit's, input method included), an arrow button, the
 * height x height square at its right end, and a drop-down list under both, as wide as the
 * combo, rows as high as the current font. items holds the choices as for
 * DxControlCreateStaticCombox. The button opens the list; a click on a row, or Up and Down
 * (list open or not), replaces the whole text with that item (selected) and closes the list;
 * Escape closes an open list, and losing the focus closes it with the text kept as typed. Typing
 * does not search the list. The text starts empty; read and set it as an edit box's. Returns an
 * opaque non-null handle, or null without a context, without a current font (or one whose rows
 * would have no height), or without memory; then nothing is made. */
void* TAVRO_API DxControlCreateEditCombox(int id, int x, int y, int width, int height,
                                          int visible, const char* items);

/* Sends a command (TAVRO_CMD_*) with its value to the control with this ID. Returns 0 when done,
 * TAVRO_SEND_UNSUPPORTED, TAVRO_SEND_NO_CONTROL, or TAVRO_SEND_FAILED; 0 without a context. */
int TAVRO_API DxControlSendHandle(int id, int code, intptr_t value);

/* The ID of the control that has the keyboard focus, 0 when none has it. */
int TAVRO_API DxControlGetActiveID(void);

/* Gives the focus to the control with this ID and returns 1 (a control that cannot take the
 * focus, such as an invisible button, leaves it where it was). With an ID no control has, the
 * focus is taken from every control and 0 is returned. */
int TAVRO_API DxControlSetActiveID(int id);

/* ---- Rectangles (no drawing context needed) ---------------------------------------------- */

/* Nonzero when a and b share at least one pixel (touching edges do not count). */
int TAVRO_API Rect_IsCross(const RECT* a, const RECT* b);

/* Nonzero when the intersection of a and b equals a, i.e. a lies inside b. An empty a counts as
 * inside only when it is exactly (0, 0, 0, 0). */
int TAVRO_API Rect_IsSubSet(const RECT* a, const RECT* b);

/* 1 when pt lies in at least one of the first count rectangles, else 0. */
int TAVRO_API Rect_IsPointInArray(POINT pt, const RECT* rects, unsigned int count);

/* 1 when r intersects at least one of the first count rectangles, else 0. */
int TAVRO_API Rect_IsBookPosFromArray(const RECT* r, const RECT* rects, unsigned int count);

/* Index of the first rectangle, in array order, that r intersects; -1 when none does. */
int TAVRO_API Rect_GetBookPosFromArray(const RECT* r, const RECT* rects, unsigned int count);

/* out = the one-pixel rectangle of p; returns out (null when out or p is null). */
RECT* TAVRO_API Rect_MakeFromDot(RECT* out, const POINT* p);

/* out = the smallest rectangle holding both points as pixels; returns out (null when an argument
 * is null). */
RECT* TAVRO_API Rect_MakeFrom2Dot(RECT* out, const POINT* p1, const POINT* p2);

#ifdef __cplusplus
}
#endif

#endif /* TAVRO_H */
