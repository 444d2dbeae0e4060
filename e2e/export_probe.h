/* Every export as a member of the header's own pointer type, found by name the way a host that
 * loads the DLL at run time finds them. C, so that the pointer types are shown to work in C. */
#ifndef TAVRO_E2E_EXPORT_PROBE_H
#define TAVRO_E2E_EXPORT_PROBE_H

#include <windows.h>

#include "tavro.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every export of tavro.def, in its order. */
#define TAVRO_E2E_EXPORTS(X)       \
    X(DxInit)                      \
    X(DxStartDraw)                 \
    X(DxEndDraw)                   \
    X(DxChangeWindow)              \
    X(DxCoda)                      \
    X(DxSaveScreenshot)            \
    X(DxGFill)                     \
    X(DxGCopy)                     \
    X(DxGRotate)                   \
    X(DxGMode)                     \
    X(DxGExecute)                  \
    X(DxGLoad)                     \
    X(DxGLoadMem)                  \
    X(DxSetTextCodePage)           \
    X(DxSetFont)                   \
    X(DxReleaseFont)               \
    X(DxPlainMes)                  \
    X(DxCenterMes)                 \
    X(DxRotateMes)                 \
    X(DxControlCreateButton)       \
    X(DxControlCreateEdit)         \
    X(DxControlCreateStaticCombox) \
    X(DxControlCreateEditCombox)   \
    X(DxControlSendHandle)         \
    X(DxControlGetActiveID)        \
    X(DxControlSetActiveID)        \
    X(DxControlSetOptions)         \
    X(DxControlNavigate)           \
    X(Rect_IsCross)                \
    X(Rect_IsSubSet)               \
    X(Rect_IsPointInArray)         \
    X(Rect_IsBookPosFromArray)     \
    X(Rect_GetBookPosFromArray)    \
    X(Rect_MakeFromDot)            \
    X(Rect_MakeFrom2Dot)           \
    X(DxAddFontFile)               \
    X(DxAddFontMem)                \
    X(DxGGetSize)                  \
    X(DxGetVersion)                \
    X(DxSetMesOutline)             \
    X(DxSetMesShadow)              \
    X(DxMeasureMes)                \
    X(DxBoxMes)                    \
    X(DxPrepareMes)

#define TAVRO_E2E_MEMBER(name) TAVRO_PFN_##name name;
typedef struct TavroExports {
    TAVRO_E2E_EXPORTS(TAVRO_E2E_MEMBER)
} TavroExports;
#undef TAVRO_E2E_MEMBER

/* Fills every member with GetProcAddress; returns how many were missing, and the first of them
 * in *missing (null when none was). */
int TavroFindExports(HMODULE module, TavroExports* exports, const char** missing);

#ifdef __cplusplus
}
#endif

#endif
