// The numbers of the window system: messages, system commands, styles, keys,
// cursors, show commands and message-box flags, with the values of the
// classic desktop API the toolkit and the forms were written against. Code
// stores and compares these numbers, so they never change.
#pragma once

#include <cstdint>

namespace yj::win {

// Window messages.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_GETTEXT = 0x000D;
inline constexpr std::uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
// Carries the exit code in wParam; posted with the null handle it goes to no window and ends the
// innermost loop.
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_MOUSEACTIVATE = 0x0021;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint32_t WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_GETICON = 0x007F;
inline constexpr std::uint32_t WM_SETICON = 0x0080;
inline constexpr std::uint32_t WM_NCCREATE = 0x0081;
inline constexpr std::uint32_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint32_t WM_NCCALCSIZE = 0x0083;
inline constexpr std::uint32_t WM_NCHITTEST = 0x0084;
inline constexpr std::uint32_t WM_NCPAINT = 0x0085;
inline constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
inline constexpr std::uint32_t WM_NCMOUSEMOVE = 0x00A0;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr std::uint32_t WM_NCLBUTTONUP = 0x00A2;
inline constexpr std::uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
// A typed character without a GBK form: wParam is its code point (the
// character messages carry GBK bytes, which cannot hold it).
inline constexpr std::uint32_t WM_UNICHAR = 0x0109;
// The classic value of WM_UNICHAR's wParam that carries no character at all.
inline constexpr std::uint32_t UNICODE_NOCHAR = 0xFFFF;
// Commands from menus, accelerators and controls; a menu choice puts the item id in wParam.
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
// The id is compared after masking the low four bits: wParam & 0xFFF0.
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
// The high word of wParam is the signed wheel delta, the low word the MK_ key flags.
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_EXITSIZEMOVE = 0x0232;
inline constexpr std::uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr std::uint32_t WM_PRINTCLIENT = 0x0318;
// Numbers from here up to WM_APP belong to one window class; the tooltip messages below are
// WM_USER + n, e.g. TTM_ADDTOOLA = 0x0404.
inline constexpr std::uint32_t WM_USER = 0x0400;
// Numbers from here up are free for the program's own messages between its windows.
inline constexpr std::uint32_t WM_APP = 0x8000;

// WM_ACTIVATE wParam.
inline constexpr int WA_INACTIVE = 0;
inline constexpr int WA_ACTIVE = 1;
// Activation by a mouse click, as opposed to WA_ACTIVE by keyboard or code.
inline constexpr int WA_CLICKACTIVE = 2;

// WM_SIZE wParam.
inline constexpr int SIZE_RESTORED = 0;
inline constexpr int SIZE_MINIMIZED = 1;
inline constexpr int SIZE_MAXIMIZED = 2;

// WM_SETICON / WM_GETICON wParam.
inline constexpr int ICON_SMALL = 0;
inline constexpr int ICON_BIG = 1;

// Mouse key flags in the wParam of mouse messages.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;
// One notch of the wheel; a delta of -240 is two notches towards the user.
inline constexpr int WHEEL_DELTA = 120;

// System commands (WM_SYSCOMMAND wParam; the low four bits carry extra data).
inline constexpr std::uint32_t SC_SIZE = 0xF000;
inline constexpr std::uint32_t SC_MOVE = 0xF010;
inline constexpr std::uint32_t SC_MINIMIZE = 0xF020;
inline constexpr std::uint32_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
// Sent for a menu opened from the keyboard, Alt or F10.
inline constexpr std::uint32_t SC_KEYMENU = 0xF100;
inline constexpr std::uint32_t SC_RESTORE = 0xF120;

// Sizing zones added to SC_SIZE (and WM_SIZING).
inline constexpr int WMSZ_LEFT = 1;
inline constexpr int WMSZ_RIGHT = 2;
inline constexpr int WMSZ_TOP = 3;
inline constexpr int WMSZ_TOPLEFT = 4;
inline constexpr int WMSZ_TOPRIGHT = 5;
inline constexpr int WMSZ_BOTTOM = 6;
inline constexpr int WMSZ_BOTTOMLEFT = 7;
inline constexpr int WMSZ_BOTTOMRIGHT = 8;

// Hit-test codes (WM_NCHITTEST result, WM_NCLBUTTONDOWN wParam).
inline constexpr int HTCLIENT = 1;
// Answering it from WM_NCHITTEST makes a press in that spot drag the window like its title bar.
inline constexpr int HTCAPTION = 2;

// Window styles.
inline constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
// Two bits, WS_BORDER's and one more, so a test for a caption needs (style & WS_CAPTION) ==
// WS_CAPTION; WS_BORDER alone also matches a nonzero (style & WS_CAPTION).
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
// The top bit; the styles are unsigned so this value fits.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
// WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX: 0x00C00000 +
// 0x00080000 + 0x00040000 + 0x00020000 + 0x00010000 = 0x00CF0000.
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;

// Extended window styles.
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;

// Class styles.
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;

// GetWindowLong / SetWindowLong indexes.
inline constexpr int GWL_EXSTYLE = -20;
// The indexes are negative so they never clash with the non-negative byte offsets of a window's
// extra memory.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWL_HWNDPARENT = -8;  // the owner of a top-level window

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
// SW_ values are commands, not states: SW_MINIMIZE and SW_SHOWMINIMIZED both minimize, and only
// the second activates the window.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
// Mouse buttons have key codes too, so a key-state query can ask for them.
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// The Alt key.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_APPS = 0x5D;
// The keypad digits run 0x60 to 0x69, so VK_NUMPAD0 + 7 is the keypad 7.
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
// 0x6C, the keypad separator, lies between VK_ADD and VK_SUBTRACT.
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
// The function keys are consecutive: VK_F4 = VK_F1 + 3, VK_F10 = VK_F1 + 9.
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
// The OEM keys depend on the keyboard layout; the characters beside them are those of the US
// layout.
inline constexpr int VK_OEM_1 = 0xBA;       // ;:
inline constexpr int VK_OEM_PLUS = 0xBB;    // =+
inline constexpr int VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr int VK_OEM_MINUS = 0xBD;   // -_
inline constexpr int VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr int VK_OEM_2 = 0xBF;       // /?
inline constexpr int VK_OEM_3 = 0xC0;       // `~
inline constexpr int VK_OEM_4 = 0xDB;       // [{
inline constexpr int VK_OEM_5 = 0xDC;       // \|
inline constexpr int VK_OEM_6 = 0xDD;       // ]}
inline constexpr int VK_OEM_7 = 0xDE;       // '"

// System cursors (LoadCursor).
inline constexpr int IDC_ARROW = 32512;
// Cursor ids are passed to LoadCursor in place of a resource name.
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_UPARROW = 32516;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
inline constexpr int IDC_APPSTARTING = 32650;
inline constexpr int IDC_HELP = 32651;

// Message-box flags of the plain message box: button set in the low four
// bits, icon in the next four, default button above.
inline constexpr std::uint32_t MB_OK = 0x0;
// Example: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 = 0x124; flags & 0xF gives 0x4, the buttons,
// and flags & 0xF0 gives 0x20, the icon.
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr std::uint32_t MB_YESNO = 0x4;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr std::uint32_t MB_ICONHAND = 0x10;
// Aliases share one value, so comparing flags cannot tell MB_ICONHAND from MB_ICONERROR, nor the
// pairs below apart.
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr std::uint32_t MB_ICONWARNING = 0x30;
inline constexpr std::uint32_t MB_ICONASTERISK = 0x40;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr std::uint32_t MB_DEFBUTTON3 = 0x200;

// Results of the plain message box.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// SystemParametersInfo actions.
inline constexpr int SPI_GETWORKAREA = 0x0030;

// GetSystemMetrics indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
// The largest size a window can be dragged or maximized to.
inline constexpr int SM_CXMAXTRACK = 59;
inline constexpr int SM_CYMAXTRACK = 60;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;

// Tooltip window class and messages.
inline constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";
inline constexpr std::uint32_t TTM_ACTIVATE = WM_USER + 1;
inline constexpr std::uint32_t TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr std::uint32_t TTM_ADDTOOLA = WM_USER + 4;
inline constexpr std::uint32_t TTM_DELTOOLA = WM_USER + 5;
inline constexpr std::uint32_t TTM_NEWTOOLRECTA = WM_USER + 6;
inline constexpr std::uint32_t TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr std::uint32_t TTM_POP = WM_USER + 28;
// The numbers are not in list order; TTM_UPDATETIPTEXTA is WM_USER + 12 = 0x040C.
inline constexpr std::uint32_t TTM_UPDATETIPTEXTA = WM_USER + 12;
inline constexpr std::uint32_t TTM_GETTOOLCOUNT = WM_USER + 13;
// With TTF_IDISHWND a tool's id is a window handle and the tool covers that whole window.
inline constexpr std::uint32_t TTF_IDISHWND = 0x0001;
// With TTF_SUBCLASS the tooltip watches the tool window's mouse messages itself.
inline constexpr std::uint32_t TTF_SUBCLASS = 0x0010;
inline constexpr std::uint32_t TTS_ALWAYSTIP = 0x01;
// TTDT_AUTOMATIC sets all three delays from one initial delay; the other three set one delay each.
inline constexpr int TTDT_AUTOMATIC = 0;
inline constexpr int TTDT_RESHOW = 1;
inline constexpr int TTDT_AUTOPOP = 2;
inline constexpr int TTDT_INITIAL = 3;

// MessageBeep types (the message-box icon codes; 0xFFFFFFFF the plain beep).
inline constexpr std::uint32_t MB_SIMPLEBEEP = 0xFFFFFFFF;

}  // namespace yj::win
