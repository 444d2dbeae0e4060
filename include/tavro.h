/*
 * Tavro: hardware-accelerated 2D drawing, text and in-window controls for 32-bit Windows hosts.
 *
 * Every function uses the __stdcall convention and is exported under its undecorated name.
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

#ifdef __cplusplus
extern "C" {
#endif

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
