/*
 * Tavro demo: a host program that owns its window and calls the library through its import
 * library, as a game would. Options: "--seconds N" closes it after N seconds, "--screenshot FILE"
 * saves a frame (.png or .bmp) shortly before it closes. The keyboard alone plays it: Tab and
 * Shift+Tab move the focus, Enter or Space clicks a button, the arrow keys move from a button to
 * its neighbour, Up and Down (or F4, then Enter) choose in a combo. A second in, the demo clicks
 * its own "next scene" button and picks a colour scheme with Tab and the Down key; two seconds
 * in it types a
 * Japanese name into the name box, and shortly before the screenshot it opens the city list and
 * types a city, so an unattended run shows the second scene, the chosen colours, the name the
 * scene greets, and an editable combo with its caret and its list open. A message window types
 * itself out a character at a time; a click on it shows the whole page, the next click turns
 * to the next page.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "tavro.h"

#define DEMO_WIDTH 640
#define DEMO_HEIGHT 480
#define TIMER_QUIT 1
#define TIMER_CLICK 2
#define TIMER_OPEN_LIST 3
#define TIMER_TYPE_NAME 4
#define ORB_SLOT 0
#define ORB_COUNT 24

/* The demo's buttons: their IDs come back in WM_COMMAND when they are clicked. */
#define ID_NEXT_SCENE 101
#define ID_SPIN 102
#define NEXT_X 20
#define NEXT_Y 140
#define BUTTON_W 180
#define BUTTON_H 32

/* The colour scheme combo: its text is the scheme's name, read back every frame. */
#define ID_COLOURS 103
#define COMBO_X 402
#define COMBO_W 216

/* A name entry the scene greets, and an editable combo of cities (a city may be typed or
 * chosen), under the buttons. */
#define ID_NAME 104
#define ID_CITY 105
#define EDIT_Y 184
#define EDIT_H 28
#define NAME_W 200
#define CITY_X 240
#define CITY_W 160

/* What the buttons change: the path the orbs follow, and whether the additive ones spin. */
static int scene;
static int spinning = 1;
/* The colour scheme chosen: read when the combo says its choice changed. */
static int scheme;
static const char* const sceneNames[] = {"Scene 1/3: Lissajous", "Scene 2/3: ring",
                                         "Scene 3/3: grid"};

/* The schemes, one item per line, in code page 932: "ブルー Blue", "グリーン Green",
 * "レッド Red" and "海の青 sea blue" mix Shift-JIS and ASCII. */
static const char* const schemeNames[] = {
    "Rainbow",
    "\x83\x75\x83\x8b\x81\x5b Blue",
    "\x83\x4f\x83\x8a\x81\x5b\x83\x93 Green",
    "\x83\x8c\x83\x62\x83\x68 Red",
    "Night",
    "Grey",
    "Sunset",
    "\x8a\x43\x82\xcc\x90\xc2 sea blue",
};
#define SCHEME_COUNT 8
/* The colour each scheme pulses around (the rainbow cycles through the hues instead). */
static const int schemeColours[SCHEME_COUNT][3] = {
    {0, 0, 0},    {20, 40, 120}, {20, 90, 40},  {110, 30, 30},
    {10, 10, 36}, {64, 64, 64},  {120, 60, 20}, {10, 70, 100},
};

/* The scheme the combo shows: its text, read as a host reads a combo's choice. */
static int CurrentScheme(void) {
    char text[64];
    int length = DxControlSendHandle(ID_COLOURS, TAVRO_CMD_GET_TEXT_LENGTH, 0);
    int i;
    if (length <= 0 || length >= (int)sizeof text)
        return 0;
    DxControlSendHandle(ID_COLOURS, TAVRO_CMD_GET_TEXT, (intptr_t)text);
    for (i = 0; i < SCHEME_COUNT; ++i) {
        if (strcmp(text, schemeNames[i]) == 0)
            return i;
    }
    return 0;
}

/* "東京 Tokyo", "大阪 Osaka", "名古屋 Nagoya", "札幌 Sapporo", one per line. */
static const char kCities[] =
    "\x93\x8c\x8b\x9e Tokyo\r\n\x91\xe5\x8d\xe3 Osaka\r\n"
    "\x96\xbc\x8c\xc3\x89\xae Nagoya\r\n\x8e\x44\x96\x79 Sapporo";
/* "タブロ", typed into the name box; "京都", typed into the city combo. */
static const wchar_t kTypedName[] = L"\u30bf\u30d6\u30ed";
static const wchar_t kTypedCity[] = L"\u4eac\u90fd";

/* Types text as the keyboard and the input method would on any Windows: one Unicode WM_CHAR a
 * character. The system hands it to the window's procedure in the form that procedure takes. */
static void TypeInto(HWND window, const wchar_t* text) {
    for (; *text; ++text)
        SendMessageW(window, WM_CHAR, (WPARAM)*text, 1);
}

/* The scene greets the player by the name in the box: "ようこそ、NAME さん". */
static void DrawGreeting(void) {
    char name[64];
    char line[96];
    int length = DxControlSendHandle(ID_NAME, TAVRO_CMD_GET_TEXT_LENGTH, 0);
    if (length <= 0 || length >= (int)sizeof name)
        return;
    DxControlSendHandle(ID_NAME, TAVRO_CMD_GET_TEXT, (intptr_t)name);
    snprintf(line, sizeof line, "\x82\xe6\x82\xa4\x82\xb1\x82\xbb\x81\x41%s \x82\xb3\x82\xf1",
             name);
    DxGMode(1, 255);
    DxPlainMes(line, NEXT_X, EDIT_Y + EDIT_H + 8, 0.05f, 255, 255, 200, 255);
    DxGMode(0, 0);
}

/* Click targets, hit-tested with the library's rectangle exports. */
static const RECT targets[] = {
    {40, 40, 200, 120},
    {240, 40, 400, 120},
    {440, 40, 600, 120},
};
static int hits[3];

static void Report(HWND window, POINT pt) {
    char title[128];
    int which = -1;
    RECT probe;
    if (Rect_IsPointInArray(pt, targets, 3)) {
        Rect_MakeFromDot(&probe, &pt);
        which = Rect_GetBookPosFromArray(&probe, targets, 3);
    }
    if (which >= 0) {
        ++hits[which];
        sprintf(title, "Tavro demo - target %d hit %d times", which + 1, hits[which]);
    } else {
        sprintf(title, "Tavro demo - missed at (%ld, %ld)", (long)pt.x, (long)pt.y);
    }
    SetWindowTextA(window, title);
}

/* The message window: a text laid out in a box, revealed a character every MESSAGE_MS, paged by
 * clicks. */
#define MESSAGE_X 20
#define MESSAGE_Y 250
#define MESSAGE_W 600
#define MESSAGE_H 104
#define MESSAGE_PAD 12
#define MESSAGE_MS 45
/* "ようこそ、Tavro のデモへ。このメッセージウィンドウは一文字ずつ表示され、クリックすると次のページ
 * へ進みます。句読点や閉じ括弧（」や。）が行頭に来ないよう、禁則処理で折り返します。「DxBoxMes」が
 * 返すバイト数から、次のページが始まります。最後のページの後は、最初に戻ります。" */
static const char kMessage[] =
    "\x82\xe6\x82\xa4\x82\xb1\x82\xbb\x81\x41Tavro \x82\xcc\x83\x66\x83\x82\x82\xd6\x81\x42"
    "\x82\xb1\x82\xcc\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68"
    "\x83\x45\x82\xcd\x88\xea\x95\xb6\x8e\x9a\x82\xb8\x82\xc2\x95\x5c\x8e\xa6\x82\xb3\x82\xea"
    "\x81\x41\x83\x4e\x83\x8a\x83\x62\x83\x4e\x82\xb7\x82\xe9\x82\xc6\x8e\x9f\x82\xcc\x83\x79"
    "\x81\x5b\x83\x57\x82\xd6\x90\x69\x82\xdd\x82\xdc\x82\xb7\x81\x42\x8b\xe5\x93\xc7\x93\x5f"
    "\x82\xe2\x95\xc2\x82\xb6\x8a\x87\x8c\xca\x81\x69\x81\x76\x82\xe2\x81\x42\x81\x6a\x82\xaa"
    "\x8d\x73\x93\xaa\x82\xc9\x97\x88\x82\xc8\x82\xa2\x82\xe6\x82\xa4\x81\x41\x8b\xd6\x91\xa5"
    "\x8f\x88\x97\x9d\x82\xc5\x90\xdc\x82\xe8\x95\xd4\x82\xb5\x82\xdc\x82\xb7\x81\x42\x81\x75" "D"
    "xBoxMes\x81\x76\x82\xaa\x95\xd4\x82\xb7\x83\x6f\x83\x43\x83\x67\x90\x94\x82\xa9\x82\xe7"
    "\x81\x41\x8e\x9f\x82\xcc\x83\x79\x81\x5b\x83\x57\x82\xaa\x8e\x6e\x82\xdc\x82\xe8\x82\xdc"
    "\x82\xb7\x81\x42\x8d\xc5\x8c\xe3\x82\xcc\x83\x79\x81\x5b\x83\x57\x82\xcc\x8c\xe3\x82\xcd"
    "\x81\x41\x8d\xc5\x8f\x89\x82\xc9\x96\xdf\x82\xe8\x82\xdc\x82\xb7\x81\x42";
static const char* messagePage = kMessage;
static int messageTaken;    /* bytes of messagePage the box laid out in the last frame */
static DWORD messageStart;  /* when the page began to type itself out */
static int messageAll;      /* the page is shown whole */

/* The characters in the first `bytes` bytes of s, a lead byte and the byte after it being one. */
static int CharactersIn(const char* s, int bytes) {
    int n = 0, i = 0;
    while (i < bytes) {
        i += IsDBCSLeadByteEx(932, (BYTE)s[i]) && i + 1 < bytes ? 2 : 1;
        ++n;
    }
    return n;
}

static int MessageShown(DWORD now) {
    return messageAll ? -1 : (int)((now - messageStart) / MESSAGE_MS);
}

/* A click on the window: the whole page while it is still typing, else the next page (the first
 * after the last). */
static void TurnMessage(DWORD now) {
    if (!messageAll && MessageShown(now) < CharactersIn(messagePage, messageTaken)) {
        messageAll = 1;
        return;
    }
    messagePage = messagePage[messageTaken] != '\0' && messageTaken > 0
                      ? messagePage + messageTaken
                      : kMessage;
    messageAll = 0;
    messageStart = now;
}

static void DrawMessage(DWORD now) {
    DxGMode(1, 255);
    /* A fill is placed by its centre. */
    DxGFill(MESSAGE_X + MESSAGE_W / 2, MESSAGE_Y + MESSAGE_H / 2, 0.08f, MESSAGE_W, MESSAGE_H, 0, 0,
            40, 190);
    messageTaken = DxBoxMes(messagePage, MESSAGE_X + MESSAGE_PAD, MESSAGE_Y + MESSAGE_PAD,
                            MESSAGE_W - 2 * MESSAGE_PAD, MESSAGE_H - 2 * MESSAGE_PAD, 6, 0.06f,
                            255, 255, 255, 255, TAVRO_BOX_LEFT, MessageShown(now));
    if (messageTaken < 0)
        messageTaken = 0;
    DxGMode(0, 0);
}

static DWORD demoStart;

static LRESULT CALLBACK DemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            /* A combo's choice, or Enter in the name box: the control's ID in the low word, the
             * notification in the high word. */
            if (HIWORD(wParam) == TAVRO_NOTIFY_CHOICE && LOWORD(wParam) == ID_COLOURS) {
                scheme = CurrentScheme();
                return 0;
            }
            if (HIWORD(wParam) == TAVRO_NOTIFY_ENTER && LOWORD(wParam) == ID_NAME) {
                printf("demo: name confirmed\n");
                fflush(stdout);
                return 0;
            }
            /* A button click, posted by the library with the button's ID. */
            if (wParam == ID_NEXT_SCENE) {
                scene = (scene + 1) % 3;
                DxControlSendHandle(ID_NEXT_SCENE, TAVRO_CMD_SET_TEXT, (intptr_t)sceneNames[scene]);
                printf("demo: button clicked, now %s\n", sceneNames[scene]);
                fflush(stdout);
            } else if (wParam == ID_SPIN) {
                spinning = !spinning;
                DxControlSendHandle(ID_SPIN, TAVRO_CMD_SET_TEXT,
                                    (intptr_t)(spinning ? "Spin: on" : "Spin: off"));
            }
            return 0;
        case WM_USER:
            /* After the scene button's click has been handled: Tab three times brings the focus
             * from nothing past both buttons to the combo, then Down twice (the combo shows the
             * next item at once, list open or not). */
            PostMessageA(window, WM_KEYDOWN, VK_TAB, 1);
            PostMessageA(window, WM_KEYDOWN, VK_TAB, 1);
            PostMessageA(window, WM_KEYDOWN, VK_TAB, 1);
            PostMessageA(window, WM_KEYDOWN, VK_DOWN, 1);
            PostMessageA(window, WM_KEYDOWN, VK_DOWN, 1);
            return 0;
        case WM_KEYDOWN:
            /* Arrows no control took (a button has the focus, or nothing): to the neighbour, as a
             * gamepad's pad would move. */
            if (wParam >= VK_LEFT && wParam <= VK_DOWN) {
                static const int moves[] = {TAVRO_NAV_LEFT, TAVRO_NAV_UP, TAVRO_NAV_RIGHT,
                                            TAVRO_NAV_DOWN};
                DxControlNavigate(moves[wParam - VK_LEFT]);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN: {
            POINT pt;
            pt.x = (short)LOWORD(lParam);
            pt.y = (short)HIWORD(lParam);
            if (pt.x >= MESSAGE_X && pt.x < MESSAGE_X + MESSAGE_W && pt.y >= MESSAGE_Y &&
                pt.y < MESSAGE_Y + MESSAGE_H) {
                TurnMessage(GetTickCount() - demoStart);
                return 0;
            }
            Report(window, pt);
            return 0;
        }
        case WM_TIMER:
            if (wParam == TIMER_QUIT)
                DestroyWindow(window);
            if (wParam == TIMER_CLICK) {
                /* Unattended, the demo clicks its own scene button, as a user would, then picks
                 * the third colour scheme with the keyboard. */
                LPARAM at = MAKELPARAM(NEXT_X + BUTTON_W / 2, NEXT_Y + BUTTON_H / 2);
                KillTimer(window, TIMER_CLICK);
                PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
                PostMessageA(window, WM_LBUTTONUP, 0, at);
                PostMessageA(window, WM_USER, 0, 0);
            }
            if (wParam == TIMER_TYPE_NAME) {
                /* A name typed into the focused name box. */
                KillTimer(window, TIMER_TYPE_NAME);
                DxControlSetActiveID(ID_NAME);
                TypeInto(window, kTypedName);
            }
            if (wParam == TIMER_OPEN_LIST) {
                /* The city list opened by its button (which focuses the combo), a city typed,
                 * the pointer over the list's third row. */
                LPARAM button = MAKELPARAM(CITY_X + CITY_W - EDIT_H / 2, EDIT_Y + EDIT_H / 2);
                LPARAM row = MAKELPARAM(CITY_X + 60, EDIT_Y + EDIT_H + 1 + 2 * 20 + 10);
                KillTimer(window, TIMER_OPEN_LIST);
                SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, button);
                SendMessageA(window, WM_LBUTTONUP, 0, button);
                TypeInto(window, kTypedCity);
                SendMessageA(window, WM_MOUSEMOVE, 0, row);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

/* Loads the sprite image that ships beside the executable. */
static void LoadSprites(void) {
    char path[MAX_PATH];
    char* slash;
    GetModuleFileNameA(NULL, path, MAX_PATH);
    slash = strrchr(path, '\\');
    if (slash) {
        strcpy(slash + 1, "orb.png");
    } else {
        strcpy(path, "orb.png");
    }
    DxGLoad(path, ORB_SLOT);
}

/* One frame's sprites: opaque target panels behind, blended orbs on Lissajous paths in front,
 * and a few spinning additive ones on top. */
static void DrawScene(DWORD ms) {
    float t = (float)ms / 1000.0f;
    int i;
    DxGMode(0, 0);
    for (i = 0; i < 3; ++i) {
        const RECT* r = &targets[i];
        int shade = 60 + (hits[i] * 40) % 160;
        DxGFill((r->left + r->right) / 2, (r->top + r->bottom) / 2, 0.9f, r->right - r->left,
                r->bottom - r->top, shade, 40, 120 - shade / 3, 255);
    }
    DxGMode(1, 230);
    for (i = 0; i < ORB_COUNT; ++i) {
        float phase = (float)i * 0.7f;
        int x, y;
        if (scene == 0) {
            x = DEMO_WIDTH / 2 + (int)(250.0f * sinf(t * 0.9f + phase));
            y = 300 + (int)(140.0f * sinf(t * 1.3f + phase * 1.7f));
        } else if (scene == 1) {
            float a = t * 0.8f + (float)i * (6.2831853f / ORB_COUNT);
            x = DEMO_WIDTH / 2 + (int)(200.0f * cosf(a));
            y = 290 + (int)(110.0f * sinf(a));
        } else {
            x = 110 + (i % 8) * 60;
            y = 220 + (i / 8) * 70 + (int)(12.0f * sinf(t * 3.0f + (float)(i % 8)));
        }
        DxGCopy(x, y, 0.5f - (float)i * 0.01f, ORB_SLOT, 0, 0, 64, 64);
    }
    DxGMode(2, 255);
    for (i = 0; i < 4; ++i) {
        int x = 120 + i * 130;
        int size = 48 + (int)(16.0f * sinf(t * 2.0f + (float)i));
        float angle = spinning ? t * (1.0f + 0.5f * (float)i) : 0.0f;
        DxGRotate(x, 200, 0.3f, size, size, angle, ORB_SLOT, 0, 0, 64, 64);
    }
    DxGMode(0, 0);
}

/* The demo's texts in code page 932 (Shift-JIS), as a Japanese host would keep them. */
static const char kFace[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; /* MS Gothic */
/* "Tavro のテキスト描画 — text drawing" */
static const char kTitle[] =
    "Tavro \x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x95\x60\x89\xe6 \x81\x5c text drawing";
/* "回転する文字 rotating" */
static const char kTurning[] = "\x89\xf1\x93\x5d\x82\xb7\x82\xe9\x95\xb6\x8e\x9a rotating";

/* The text on top: a caption from its corner, a centred title, and a line whose characters
 * turn in place and breathe in size. */
static void DrawLines(DWORD ms) {
    float t = (float)ms / 1000.0f;
    int size = 24 + (int)(6.0f * sinf(t * 1.5f));
    DxGMode(1, 255);
    DxPlainMes("DxPlainMes / DxCenterMes / DxRotateMes", 8, 8, 0.05f, 200, 200, 200, 255);
    DxCenterMes(kTitle, DEMO_WIDTH / 2, 400, 0.05f, 255, 240, 160, 255);
    DxRotateMes(kTurning, DEMO_WIDTH / 2, 445, 0.05f, size, t * 1.2f, 160, 220, 255, 255);
    DxGMode(0, 0);
}

/* The clear colour of a frame: a slow cycle through the hues, or the scheme's colour pulsing. */
static void FrameColour(DWORD ms, int scheme, int* r, int* g, int* b) {
    int phase = (int)((ms / 8u) % 768u);
    int up = phase % 256;
    int down = 255 - up;
    if (scheme > 0 && scheme < SCHEME_COUNT) {
        int pulse = 80 + (phase < 384 ? phase : 767 - phase) / 8; /* 80 .. 127 */
        *r = schemeColours[scheme][0] * pulse / 100;
        *g = schemeColours[scheme][1] * pulse / 100;
        *b = schemeColours[scheme][2] * pulse / 100;
        return;
    }
    if (phase < 256) {
        *r = down, *g = up, *b = 0;
    } else if (phase < 512) {
        *r = 0, *g = down, *b = up;
    } else {
        *r = up, *g = 0, *b = down;
    }
    /* A dark backdrop rather than full brightness. */
    *r /= 3, *g /= 3, *b /= 3;
}

int main(int argc, char** argv) {
    int seconds = 0;
    const char* screenshot = NULL;
    int shotTaken = 0;
    int running = 1;
    DWORD start;
    int i;
    WNDCLASSA wc;
    RECT frame = {0, 0, DEMO_WIDTH, DEMO_HEIGHT};
    HWND window;
    MSG msg;
    POINT centre;

    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        }
    }

    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = DemoProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "TavroDemo";
    RegisterClassA(&wc);

    AdjustWindowRect(&frame, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
    window = CreateWindowA("TavroDemo", "Tavro demo", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                           CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                           frame.bottom - frame.top, NULL, NULL, wc.hInstance, NULL);
    if (!window) {
        fprintf(stderr, "cannot create the window\n");
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    if (seconds > 0)
        SetTimer(window, TIMER_QUIT, (UINT)seconds * 1000u, NULL);

    /* The demo's strings are Shift-JIS: read them so on any Windows, whatever its locale. */
    DxSetTextCodePage(932);
    /* The library draws into the window from now on, in a 640 x 480 logical space. */
    DxInit(window, DEMO_WIDTH, DEMO_HEIGHT, 0);
    LoadSprites();
    DxSetFont(kFace, 20, 0);

    /* Two buttons in the current font, drawn by the library over the scene; their clicks come
     * back as WM_COMMAND. (A button selects its font when drawn, so one font for both keeps the
     * lines' font current.) */
    DxControlCreateButton(ID_NEXT_SCENE, NEXT_X, NEXT_Y, BUTTON_W + 40, BUTTON_H, 1, sceneNames[0]);
    DxControlCreateButton(ID_SPIN, NEXT_X + BUTTON_W + 56, NEXT_Y, 130, BUTTON_H, 1, "Spin: on");
    {
        /* The colour schemes, one per line, in a static combo: the host reads its text. */
        char items[256] = "";
        for (i = 0; i < SCHEME_COUNT; ++i) {
            strcat(items, schemeNames[i]);
            strcat(items, "\r\n");
        }
        DxControlCreateStaticCombox(ID_COLOURS, COMBO_X, NEXT_Y, COMBO_W, BUTTON_H, 1, items);
        DxControlSendHandle(ID_COLOURS, TAVRO_CMD_SET_TEXT, (intptr_t)schemeNames[0]);
    }
    /* A name box and an editable combo of cities; the scene reads the name every frame. */
    DxControlCreateEdit(ID_NAME, NEXT_X, EDIT_Y, NAME_W, EDIT_H, 1);
    DxControlCreateEditCombox(ID_CITY, CITY_X, EDIT_Y, CITY_W, EDIT_H, 1, kCities);
    /* A name of at most eight two-byte characters; the keyboard drives the controls, and the
     * combo tells its choice. */
    DxControlSendHandle(ID_NAME, TAVRO_CMD_SET_LIMIT, 16);
    DxControlSetOptions(TAVRO_OPT_KEYBOARD | TAVRO_OPT_NOTIFY);
    SetTimer(window, TIMER_CLICK, 1000u, NULL);
    SetTimer(window, TIMER_TYPE_NAME, 2000u, NULL);
    if (seconds > 3)
        SetTimer(window, TIMER_OPEN_LIST, (UINT)seconds * 1000u - 2500u, NULL);

    /* A click in the middle of the second target, as if the player had made it. */
    centre.x = 320;
    centre.y = 80;
    Report(window, centre);
    printf("demo: click at (320, 80) hits target %d\n",
           Rect_GetBookPosFromArray(&targets[1], targets, 3) + 1);
    fflush(stdout);

    start = GetTickCount();
    demoStart = start;
    DxPrepareMes(kMessage);
    while (running) {
        int r, g, b;
        DWORD now;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                running = 0;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!running)
            break;
        now = GetTickCount() - start;
        if (screenshot && !shotTaken && (seconds <= 0 || now + 1000u >= (DWORD)seconds * 1000u)) {
            /* End restarts the focused box's caret blink: the saved frame shows the caret. */
            SendMessageA(window, WM_KEYDOWN, VK_END, 1);
            printf("demo: screenshot %s: %d\n", screenshot, DxSaveScreenshot(screenshot));
            shotTaken = 1;
        }
        FrameColour(now, scheme, &r, &g, &b);
        DxStartDraw(r, g, b);
        DrawScene(now);
        DrawLines(now);
        DrawGreeting();
        DrawMessage(now);
        DxEndDraw();
        Sleep(15);
    }
    DxCoda();
    printf("demo: done after %lu ms\n", (unsigned long)(GetTickCount() - start));
    return 0;
}
