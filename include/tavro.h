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
 * window, the window has a client area of the logical size at the place it had and the style of
 * a fixed window with a caption (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX: no sizing border, no
 * maximise box), whatever style it had before: it is no longer resizable. Returns 0; -1
 * without a context (the debug message is then written twice) or a device, or once the host has
 * destroyed the window. */
int TAVRO_API DxChangeWindow(int fullScreen);

/* Ends the use of the library: controls, fonts, textures and the device are released and the
 * host's window procedure is given back. DxInit may be called again afterwards. */
void TAVRO_API DxCoda(void);

/* Addition: saves the frame completed by the next DxEndDraw (everything drawn, controls
 * included, before it is presented) to fileName, in the format its extension names (.bmp, .png,
 * .jpg, .tga, .dds; without D3DX only .bmp, .png and .jpg). The image has the back buffer's
 * size, the display mode's, which is larger than the window when the logical size is scaled up
 * to the mode. Returns 0 when the request is taken,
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

/* Copies the width x height texels at (srcX, srcY) of the image in slot, one texel to one pixel
 * (unscaled), centred on (x, y), in the colour set by DxGMode. A slot that holds no image gives
 * a plain rectangle. */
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
 * into a filled slot replaces its image. Returns 0 when the image is in the slot (also in a new
 * slot past the table's end, which grows the table to it); TAVRO_E_FAIL when nothing was loaded,
 * with the slot as it was and one line to the debugger naming the file and the reason: a null
 * name, a file that is missing, unreadable, corrupt or truncated, a slot below -1 or of INT_MAX,
 * or no memory for a table that reaches the slot (20 bytes a slot, 24 in the 64-bit DLL). */
int TAVRO_API DxGLoad(const char* fileName, int slot);

/* The same from an image file's bytes in memory (null data or a size of 0 loads nothing); the
 * debug line names "the image in memory". Returns 0 or TAVRO_E_FAIL as DxGLoad. */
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
 * Text wants DxGMode(1, 255) first: in mode 0, the mode after DxInit, the coverage is not
 * blended and every character's whole cell is filled with the colour, so a line shows as a row
 * of solid blocks.
 * There is no line breaking: a line feed or a tab is drawn as a character. A null or empty text,
 * or no current font, draws nothing. Each returns 0; TAVRO_E_FAIL before DxInit or without a
 * usable device. */

/* Draws text with the top-left corner of its first character at (x, y). Call DxGMode(1, 255)
 * before it: in mode 0 (opaque, the default) each character is a solid block. */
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
 * and the clipboard (CF_TEXT; CF_UNICODETEXT converted with the page when DxSetTextCodePage chose
 * one other than the system's), and moves the input method's composition window to its caret.
 * Under such a page the window is a Unicode one: a WM_CHAR sent with SendMessageA is converted
 * from the system's code page, so send the character's UTF-16 value with SendMessageW instead.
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

/* ---- Keyboard and gamepad navigation, notifications, a length limit ---------------------- */
/* Everything here is off until the host asks for it: without DxControlSetOptions flags and
 * DxControlNavigate calls, every message reaches the host as without them and nothing is drawn
 * differently. */

/* DxControlSetOptions flags. */
#define TAVRO_OPT_KEYBOARD 1 /* Tab, Shift+Tab, Enter, Space, Alt+Down, F4 drive the controls */
#define TAVRO_OPT_NOTIFY 2   /* edit boxes and combos post WM_COMMAND notifications */

/* The high word of a notification's WM_COMMAND wParam (the low word is the control's ID, lParam
 * its handle); a button click's WM_COMMAND has no high word of its own (0). */
#define TAVRO_NOTIFY_ENTER 1  /* Enter in an edit box or an editable combo */
#define TAVRO_NOTIFY_CHANGE 2 /* the user changed an edit box's or editable combo's text */
#define TAVRO_NOTIFY_CHOICE 3 /* the user chose a combo row that changed its text */

/* DxControlNavigate actions. */
#define TAVRO_NAV_NEXT 1     /* as Tab */
#define TAVRO_NAV_PREV 2     /* as Shift+Tab */
#define TAVRO_NAV_UP 3       /* the nearest control above; in an open list, the row above */
#define TAVRO_NAV_DOWN 4     /* the nearest control below; in an open list, the row below */
#define TAVRO_NAV_LEFT 5     /* the nearest control to the left */
#define TAVRO_NAV_RIGHT 6    /* the nearest control to the right */
#define TAVRO_NAV_ACTIVATE 7 /* click a button, open a combo or choose its highlighted row */
#define TAVRO_NAV_CANCEL 8   /* close an open list, else take the focus away */

/* DxControlSendHandle: value is the most bytes an edit box's or editable combo's text may hold
 * (0: no limit, the default; negative: TAVRO_SEND_FAILED). A text already longer is cut. Other
 * controls answer TAVRO_SEND_UNSUPPORTED. */
#define TAVRO_CMD_SET_LIMIT 6

/* Sets the navigation options (TAVRO_OPT_* flags, 0 for none) of the current context's controls
 * and returns the previous flags; unknown bits give TAVRO_E_FAIL with nothing changed, as does a
 * missing context. With TAVRO_OPT_KEYBOARD, Tab and Shift+Tab move the focus through the visible,
 * enabled controls in creation order, wrapping (the keys do not reach the host); Enter or Space
 * on a focused button clicks it (the button keeps the focus); Alt+Down or F4 opens or closes a
 * focused combo's list, Enter chooses its highlighted row, Escape closes it; a focused button
 * shows a focus mark. With TAVRO_OPT_NOTIFY, edit boxes and combos post the TAVRO_NOTIFY_*
 * WM_COMMAND messages; none is posted for a change made through DxControlSendHandle. */
int TAVRO_API DxControlSetOptions(int flags);

/* Moves the focus or acts on the focused control as a gamepad would (TAVRO_NAV_*), whatever the
 * options. The directions choose the visible, enabled control nearest to the focused one's
 * centre whose own centre lies within 45 degrees of that direction (the boundary included);
 * distance between centres decides, then creation order; with none there, the focus stays.
 * Without a focused control, TAVRO_NAV_PREV focuses the last control that can take the focus
 * and the other moves the first. Returns the ID of the
 * control that has the focus afterwards (0 for none, and with no controls), TAVRO_E_FAIL for an
 * unknown action or without a context. */
int TAVRO_API DxControlNavigate(int action);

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

/* ---- Private fonts (a font of the host's own, for this process only) ---------------------- */

/* Makes the fonts of a TrueType, OpenType or collection file (.ttf, .otf, .ttc) selectable by
 * their face names with DxSetFont, in this process only, until DxCoda. path is in the text code
 * page (see DxSetTextCodePage). Returns the number of fonts the file held (1 or more), or
 * TAVRO_E_FAIL without a context, for a null or empty path, a file that cannot be read or that
 * is no font; then nothing changes. Adding a path again returns the same number and adds
 * nothing. Fonts already selected are made again with the new faces on their next use. */
int TAVRO_API DxAddFontFile(const char* path);

/* The same for a font held in memory: the first size bytes at data. Only the bytes the font's
 * table directory covers are read, and the library keeps its own copy, so the memory may be
 * freed on return. Returns the number of fonts, or TAVRO_E_FAIL without a context, for null
 * data, a size of 0, bytes that are no font or are cut short of one; then nothing changes. */
int TAVRO_API DxAddFontMem(const void* data, unsigned int size);

/* ---- Image sizes, the version and loading at run time ------------------------------------ */

/* Addition: the size in texels of the image in slot (its own size, not the power-of-two size of
 * its texture; for an image larger than the device's largest texture, the part the texture
 * holds). Either pointer may be null. Returns 0; TAVRO_E_FAIL, with both sizes set to 0, for a
 * slot that holds no image or a number outside the table. A load into slot -1 takes the lowest
 * slot for which this fails (or the one past the table's end). */
int TAVRO_API DxGGetSize(int slot, int* width, int* height);

/* The library's version, the numbers of the DLL's version resource. */
#define TAVRO_VERSION_MAJOR 0
#define TAVRO_VERSION_MINOR 1
#define TAVRO_VERSION_PATCH 0
#define TAVRO_VERSION \
    (TAVRO_VERSION_MAJOR * 10000 + TAVRO_VERSION_MINOR * 100 + TAVRO_VERSION_PATCH)

/* Addition: the version of the DLL that was loaded, TAVRO_VERSION_MAJOR * 10000 +
 * TAVRO_VERSION_MINOR * 100 + TAVRO_VERSION_PATCH; compare it with TAVRO_VERSION. Needs no
 * context. */
int TAVRO_API DxGetVersion(void);

/* ---- Text styles ------------------------------------------------------------------------ */
/* Addition: an outline and a drop shadow for the host's text (DxPlainMes, DxCenterMes,
 * DxRotateMes, DxBoxMes), for every font, until changed; both are off after DxInit. The controls'
 * own text is never styled. A style changes no advance or measure, only what is drawn: a line's shadows
 * lie under all of its outlines and its outlines under all of its glyphs, at the text's depth.
 * Turned or scaled text (DxRotateMes) turns and scales its outline and shadow with it. */

/* Later host text gets an outline: its glyphs' shape grown by width pixels (1 to 4) all round, in
 * the colour (r, g, b, a) (low bytes). width 0 turns the outline off. Returns 0; TAVRO_E_FAIL,
 * with nothing changed, for another width and before DxInit. */
int TAVRO_API DxSetMesOutline(int width, int r, int g, int b, int a);

/* Later host text gets a shadow: its shape (the outlined shape while an outline is on) drawn
 * offset by (dx, dy) pixels (each -8 to 8) in the colour (r, g, b, a) (low bytes) under it. An a
 * whose low byte is 0 turns the shadow off. Returns 0; TAVRO_E_FAIL, with nothing changed, for
 * an offset outside that range and before DxInit. */
int TAVRO_API DxSetMesShadow(int dx, int dy, int r, int g, int b, int a);

/* ---- Text layout ------------------------------------------------------------------------- */
/* Addition: lines of text laid out with the current font, wrapped to a width with Japanese line
 * breaking, measured, drawn in a box a page at a time and revealed a character at a time.
 *
 * Lines: a line feed (LF or CR LF) ends a line; a text ending in one has no empty line after it.
 * With a width, a line wraps before the character that would pass it: between two characters of
 * which one is double-byte (in UTF-8: of the East Asian scripts, kana, ideographs, Hangul and
 * the full-width forms), or after a run of spaces; a word with no such place breaks between
 * its characters; a line always keeps at least one character, even one wider than the width.
 * Spaces never wrap: at a wrap they hang past the line's end, are not drawn and do not count for
 * its width (nor start the next line); at the end of another line they count while they fit.
 * Japanese line breaking (by the characters' Unicode values, in every text code page): a
 * character that may not start a line (closing brackets and quotes, the ideographic comma and
 * full stop, the full-width , . : ; ? !, the katakana middle dot, the iteration marks, the long
 * vowel mark, small kana, ASCII , . ; : ! ? ) ] }) takes the character before it to the next
 * line, and one that may not end a line (opening brackets and quotes, ASCII ( [ {) goes to the
 * next line; when that would leave a line without a character, the break is taken without
 * them. */

#define TAVRO_BOX_LEFT 0
#define TAVRO_BOX_CENTER 1
#define TAVRO_BOX_RIGHT 2
#define TAVRO_BOX_NO_KINSOKU 0x10 /* wrap without the Japanese line-breaking rules */

/* Lays text out as DxBoxMes would in a box wrapWidth wide (0: no wrapping, a line per line feed)
 * and of unlimited height, and returns the number of lines (0 for a null or empty text). Writes
 * the widest line's width and the height (lines x cell height + lineGap between lines, 0 at
 * least) where the pointers are not null. A single line measures exactly as wide as DxPlainMes
 * draws it. Needs no device. TAVRO_E_FAIL, with nothing written, before DxInit, without a
 * current font or for a negative wrapWidth. */
int TAVRO_API DxMeasureMes(const char* text, int wrapWidth, int lineGap, int* width, int* height);

/* Lays text out in the box of width x height with its top-left corner at (left, top), lines
 * cell height + lineGap apart, and queues it like DxPlainMes (current font, DxGMode's blend mode,
 * depth z, colour (r, g, b, a)). flags: TAVRO_BOX_LEFT, TAVRO_BOX_CENTER or TAVRO_BOX_RIGHT,
 * each line aligned on its own, plus TAVRO_BOX_NO_KINSOKU. A line that does not fit the box's
 * height in full is not drawn and ends the layout. Only the first shown characters of what was
 * laid out are drawn (counted in the text's order as the text code page reads them: a
 * double-byte character is one, so is a UTF-8 sequence or malformed run, a space and each byte
 * of a line feed); a negative shown
 * draws all. The layout does not depend on shown, so a reveal never reflows. Returns the number
 * of bytes laid out in the box: text + result is where the next page starts (past the line feed
 * or the hanging spaces that ended the page; the whole length when everything fits). A box of
 * zero or negative width or height, or a null text, lays out nothing and returns 0.
 * TAVRO_E_FAIL, with nothing drawn, before DxInit, without a usable device or a current font,
 * or with flags other than those above. */
int TAVRO_API DxBoxMes(const char* text, int left, int top, int width, int height, int lineGap,
                       float z, int r, int g, int b, int a, int flags, int shown);

/* Makes the glyphs of text with the current font now, so a page of new characters does not
 * stall its first frame. Returns 0 (a null text makes nothing); TAVRO_E_FAIL before DxInit,
 * without a usable device or without a current font. */
int TAVRO_API DxPrepareMes(const char* text);

/* Pointer types of every export, for GetProcAddress and scripting hosts: the export DxName has
 * the type TAVRO_PFN_DxName, e.g.
 *     TAVRO_PFN_DxInit init = (TAVRO_PFN_DxInit)GetProcAddress(module, "DxInit"); */
typedef D2DRAW*(TAVRO_API* TAVRO_PFN_DxInit)(HWND window, int width, int height, int fullScreen);
typedef int(TAVRO_API* TAVRO_PFN_DxStartDraw)(int r, int g, int b);
typedef int(TAVRO_API* TAVRO_PFN_DxEndDraw)(void);
typedef int(TAVRO_API* TAVRO_PFN_DxChangeWindow)(int fullScreen);
typedef void(TAVRO_API* TAVRO_PFN_DxCoda)(void);
typedef int(TAVRO_API* TAVRO_PFN_DxSaveScreenshot)(const char* fileName);
typedef int(TAVRO_API* TAVRO_PFN_DxGFill)(int x, int y, float z, int width, int height, int r,
                                          int g, int b, int a);
typedef int(TAVRO_API* TAVRO_PFN_DxGCopy)(int x, int y, float z, int slot, int srcX, int srcY,
                                          int width, int height);
typedef int(TAVRO_API* TAVRO_PFN_DxGRotate)(int x, int y, float z, int width, int height,
                                            float angle, int slot, int srcX, int srcY, int srcWidth,
                                            int srcHeight);
typedef int(TAVRO_API* TAVRO_PFN_DxGMode)(int mode, int alpha);
typedef int(TAVRO_API* TAVRO_PFN_DxGExecute)(void);
typedef int(TAVRO_API* TAVRO_PFN_DxGLoad)(const char* fileName, int slot);
typedef int(TAVRO_API* TAVRO_PFN_DxGLoadMem)(const void* data, unsigned int size, int slot);
typedef int(TAVRO_API* TAVRO_PFN_DxSetTextCodePage)(int codePage);
typedef int(TAVRO_API* TAVRO_PFN_DxSetFont)(const char* faceName, int height, int variant);
typedef int(TAVRO_API* TAVRO_PFN_DxReleaseFont)(const char* faceName, int height, int variant);
typedef int(TAVRO_API* TAVRO_PFN_DxPlainMes)(const char* text, int x, int y, float z, int r, int g,
                                             int b, int a);
typedef int(TAVRO_API* TAVRO_PFN_DxCenterMes)(const char* text, int x, int y, float z, int r, int g,
                                              int b, int a);
typedef int(TAVRO_API* TAVRO_PFN_DxRotateMes)(const char* text, int x, int y, float z, int size,
                                              float angle, int r, int g, int b, int a);
typedef int(TAVRO_API* TAVRO_PFN_DxSetMesOutline)(int width, int r, int g, int b, int a);
typedef int(TAVRO_API* TAVRO_PFN_DxSetMesShadow)(int dx, int dy, int r, int g, int b, int a);
typedef void*(TAVRO_API* TAVRO_PFN_DxControlCreateButton)(int id, int x, int y, int width,
                                                          int height, int visible,
                                                          const char* caption);
typedef void*(TAVRO_API* TAVRO_PFN_DxControlCreateEdit)(int id, int x, int y, int width, int height,
                                                        int visible);
typedef void*(TAVRO_API* TAVRO_PFN_DxControlCreateStaticCombox)(int id, int x, int y, int width,
                                                                int height, int visible,
                                                                const char* items);
typedef void*(TAVRO_API* TAVRO_PFN_DxControlCreateEditCombox)(int id, int x, int y, int width,
                                                              int height, int visible,
                                                              const char* items);
typedef int(TAVRO_API* TAVRO_PFN_DxControlSendHandle)(int id, int code, intptr_t value);
typedef int(TAVRO_API* TAVRO_PFN_DxControlGetActiveID)(void);
typedef int(TAVRO_API* TAVRO_PFN_DxControlSetActiveID)(int id);
typedef int(TAVRO_API* TAVRO_PFN_DxControlSetOptions)(int flags);
typedef int(TAVRO_API* TAVRO_PFN_DxControlNavigate)(int action);
typedef int(TAVRO_API* TAVRO_PFN_Rect_IsCross)(const RECT* a, const RECT* b);
typedef int(TAVRO_API* TAVRO_PFN_Rect_IsSubSet)(const RECT* a, const RECT* b);
typedef int(TAVRO_API* TAVRO_PFN_Rect_IsPointInArray)(POINT pt, const RECT* rects,
                                                      unsigned int count);
typedef int(TAVRO_API* TAVRO_PFN_Rect_IsBookPosFromArray)(const RECT* r, const RECT* rects,
                                                          unsigned int count);
typedef int(TAVRO_API* TAVRO_PFN_Rect_GetBookPosFromArray)(const RECT* r, const RECT* rects,
                                                           unsigned int count);
typedef RECT*(TAVRO_API* TAVRO_PFN_Rect_MakeFromDot)(RECT* out, const POINT* p);
typedef RECT*(TAVRO_API* TAVRO_PFN_Rect_MakeFrom2Dot)(RECT* out, const POINT* p1, const POINT* p2);
typedef int(TAVRO_API* TAVRO_PFN_DxGGetSize)(int slot, int* width, int* height);
typedef int(TAVRO_API* TAVRO_PFN_DxGetVersion)(void);
typedef int(TAVRO_API* TAVRO_PFN_DxAddFontFile)(const char* path);
typedef int(TAVRO_API* TAVRO_PFN_DxAddFontMem)(const void* data, unsigned int size);
typedef int(TAVRO_API* TAVRO_PFN_DxMeasureMes)(const char* text, int wrapWidth, int lineGap,
                                               int* width, int* height);
typedef int(TAVRO_API* TAVRO_PFN_DxBoxMes)(const char* text, int left, int top, int width,
                                           int height, int lineGap, float z, int r, int g, int b,
                                           int a, int flags, int shown);
typedef int(TAVRO_API* TAVRO_PFN_DxPrepareMes)(const char* text);

#ifdef __cplusplus
}
#endif

#endif /* TAVRO_H */
