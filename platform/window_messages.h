// The Win32 window messages, message parameters and virtual-key codes the library and its tests
// name, with USER32's and IMM32's values: the hook passes messages through unchanged, so the
// core reads them by these numbers on every platform.
#pragma once

#include <cstdint>

namespace tavro {

// Window messages (WM_*).
constexpr uint32_t kWmSetFocus = 0x0007;
constexpr uint32_t kWmKillFocus = 0x0008;
constexpr uint32_t kWmWindowPosChanged = 0x0047;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmKeyUp = 0x0101;
constexpr uint32_t kWmChar = 0x0102;
constexpr uint32_t kWmSysKeyDown = 0x0104;
constexpr uint32_t kWmSysKeyUp = 0x0105;
constexpr uint32_t kWmImeComposition = 0x010F;
constexpr uint32_t kWmCommand = 0x0111;
constexpr uint32_t kWmMouseFirst = 0x0200;  // WM_MOUSEMOVE
constexpr uint32_t kWmMouseMove = 0x0200;
constexpr uint32_t kWmLButtonDown = 0x0201;
constexpr uint32_t kWmLButtonUp = 0x0202;
constexpr uint32_t kWmLButtonDblClk = 0x0203;
constexpr uint32_t kWmRButtonDown = 0x0204;
constexpr uint32_t kWmRButtonUp = 0x0205;
constexpr uint32_t kWmMButtonUp = 0x0208;
constexpr uint32_t kWmMouseWheel = 0x020A;
constexpr uint32_t kWmXButtonUp = 0x020C;
constexpr uint32_t kWmMouseLast = 0x020D;  // WM_XBUTTONDBLCLK
constexpr uint32_t kWmCaptureChanged = 0x0215;
constexpr uint32_t kWmImeChar = 0x0286;

// WM_IME_COMPOSITION's lParam: a finished text is ready (GCS_RESULTSTR).
constexpr intptr_t kGcsResultStr = 0x0800;

// Virtual-key codes (VK_*, the wParam of the key messages).
constexpr uintptr_t kVkTab = 0x09;
constexpr uintptr_t kVkShift = 0x10;
constexpr uintptr_t kVkControl = 0x11;
constexpr uintptr_t kVkEscape = 0x1B;
constexpr uintptr_t kVkEnd = 0x23;
constexpr uintptr_t kVkHome = 0x24;
constexpr uintptr_t kVkLeft = 0x25;
constexpr uintptr_t kVkUp = 0x26;
constexpr uintptr_t kVkRight = 0x27;
constexpr uintptr_t kVkDown = 0x28;
constexpr uintptr_t kVkInsert = 0x2D;
constexpr uintptr_t kVkDelete = 0x2E;
// The keys of focus navigation.
constexpr uintptr_t kVkReturn = 0x0D;
constexpr uintptr_t kVkSpace = 0x20;
constexpr uintptr_t kVkF4 = 0x73;

}  // namespace tavro
