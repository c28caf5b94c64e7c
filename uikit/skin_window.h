// SkinWindow: turns a form into a skinned window.
//
// One object per skinned form, usually a member of the form's window class.
// ApplySkin registers the window in the toolkit's registry (window index,
// back buffers), subclasses it with the toolkit's window procedure, creates
// the title-bar buttons and icon and paints the window once. From then on
// every message of the form passes SkinWindow::WindowProc first: the toolkit
// does its own work (input routing to the window-less controls, size,
// timers, painting, its three window messages), then the module's message
// hook may answer the message, and otherwise it goes on to the form's own
// procedure. WM_DESTROY detaches the skin (Detach) and still reaches the
// form's own procedure.
//
// Invariants:
// - The object is found from the window through the window property
//   "addr_wnd"; it is set while the skin is attached and removed by Detach.
// - The window's focus, hover and pressed controls (WindowState) are control
//   positions in the window's list, 0 = none; the registry keeps them valid.
// - Every event routine runs inside the message that caused it and may
//   destroy the window, its controls or this object: after each routine the
//   toolkit checks that the object is still alive and attached and that the
//   control it works on is still in the list before it goes on.
// - The order in which routines fire is the protocol module code relies on:
//   focus lost, focus, mouse down, click, mouse up; double click in place of
//   the second mouse down; mouse leave before mouse enter.
// - The second-generation variant (the documents window's window class) is a
//   flag of the object, fixed at construction.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/win/window.h"
#include "uikit/colors.h"
#include "uikit/geometry.h"
#include "uikit/registry.h"
#include "uikit/skin_caption_button.h"
#include "uikit/skin_image.h"

namespace yj::uikit {

class SkinControl;

// Title-bar elements (CaptionFlags bits).
inline constexpr int CaptionIcon = 1;
inline constexpr int CaptionTitle = 2;
inline constexpr int CaptionClose = 4;
inline constexpr int CaptionMaximize = 8;
inline constexpr int CaptionMinimize = 16;
// The skin button: a caption button the window handles itself (its type
// is this flag).
inline constexpr int CaptionSkinButton = 64;
inline constexpr int CaptionDefaultSet = 0x400;  // asks ApplySkin for the default set

// Event routines of a skinned window (see docs/skin-window.md).
// Mouse and focus routines: (window, control id, control, kind).
using ControlRoutine = std::function<void(win::Hwnd, int, SkinControl*, ControlKind)>;
// Key, key-up and character routines: (window, focused control id, key or
// character, lParam) -> -1 lets the key go on, anything else consumes it.
using KeyRoutine = std::function<int(win::Hwnd, int, int, win::LPARAM)>;
// Size routine: (window, width, height).
using SizeRoutine = std::function<void(win::Hwnd, int, int)>;
// Paint routines: (window, Graphics of the background buffer, the buffer,
// width, height).
using PaintRoutine = std::function<void(win::Hwnd, draw::Graphics&, draw::Bitmap&, int, int)>;
// Message hook: (window, message, wParam, lParam) -> -1 lets the message go
// on to the form's own procedure; anything else is the message's result.
using MessageHook = std::function<win::LRESULT(win::Hwnd, win::UINT, win::WPARAM, win::LPARAM)>;

// The settings ApplySkin takes. Omitted optionals take the rules of ApplySkin.
struct SkinSettings {
  std::string picture;                  // bytes of the background picture; empty = none
  std::optional<ColorRef> themeColor;   // omitted: sampled from the picture
  std::optional<int> captionFlags;      // omitted: the default set (icon, title, close, and max/min by style)
  int alpha = -1;                       // -1: not layered; 0..255: layered
  int backgroundFlag = 0;               // 0: the picture at its own size; 1: stretched
  int cornerRadius = 5;                 // 0 square frame, 1 frameless image skin, else rounded
  int effectFlag = 1;                   // controls fade their changes in
  bool fixedSize = false;               // no resizing by the border
  bool dragLock = false;                // a press on empty area does not move the window
  bool gradientOverlay = true;          // the picture's right and bottom edges fade into the theme colour
  win::Rect sliceRect{};                // nine-slice margins of an image skin (corner radius 1)
};

// Close effect codes.
enum class CloseEffectCode : int { None = 0, Fade = 1, PopShrink = 2, WipeRight = 3, WipeLeft = 4, WipeDown = 5 };

enum class CaptionButtonProperty : int { Disabled = 1, Tooltip = 2, Rect = 3 };
using CaptionButtonValue = std::variant<int, std::string, RectF>;

// The border zone (WMSZ_*, 0 = none) of a point (packed like a mouse
// lParam) of a width x height window: 8 pixels at the top and left, 9 at the
// bottom and right, corner zones 10 wide on the left and 9 on the right.
// With `setCursor` the zone's sizing cursor is shown.
int HitTestResizeBorder(win::LPARAM point, int width, int height, bool setCursor = true);

// The title as the title bar draws it: at most 255 bytes, cut on a character
// boundary (a double-byte character that would be split is left out).
inline constexpr std::size_t MaxTitleBytes = 255;
std::string CutWindowTitle(std::string_view title);

struct MnemonicEntry {
  int character = 0;  // only the low byte takes part in matching
  int controlId = 0;
};

class SkinWindow {
 public:
  enum class Generation { First, Second };

  explicit SkinWindow(Generation generation = Generation::First);
  ~SkinWindow();
  SkinWindow(const SkinWindow&) = delete;
  SkinWindow& operator=(const SkinWindow&) = delete;

  // ---- Set-up and taking down ------------------------------------------------

  void ApplySkin(win::Hwnd hwnd, const SkinSettings& settings = {});
  void RegisterWindow(win::Hwnd hwnd, int backgroundFlag, int effectFlag, int alpha);
  // Takes the skin off the window: its own procedure back, controls,
  // tooltip window and buffers gone, the registry record removed (later
  // windows renumbered). Does nothing when the skin is not attached.
  void Detach(win::Hwnd hwnd);
  // Detach with the window this object serves; the form stays alive and
  // the module's routines (hook and handlers) are removed.
  void DetachSelf();

  // ---- The window procedure and its input operations ---------------------

  static win::LRESULT WindowProc(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  // `hit` receives the position of the control the button message concerns.
  void RouteMouseMessage(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam, int& hit);
  void OnMouseWheel(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  void OnSize(win::Hwnd hwnd, int width, int height);
  void OnTimer(win::Hwnd hwnd, win::WPARAM timerId, win::LPARAM lParam);
  void OnKeyDown(win::Hwnd hwnd, win::WPARAM key, win::LPARAM lParam);
  void OnKeyUp(win::Hwnd hwnd, win::WPARAM key, win::LPARAM lParam);
  void OnChar(win::Hwnd hwnd, win::WPARAM character, win::LPARAM lParam);
  // A typed character without a GBK form, for the focused control to refuse.
  void OnUniChar(win::Hwnd hwnd, win::WPARAM character);
  void OnSysKeyDown(win::Hwnd hwnd, win::WPARAM key, win::LPARAM lParam);
  // Records (character != 0) or removes (0) the mnemonic of a control;
  // answers 0 when a removal finds nothing, else 1.
  int AddMnemonic(int controlId, int character);
  // 1 when the border took the message (a sizing cursor, or a resize started).
  int BeginBorderResize(win::Hwnd hwnd, win::UINT message, win::LPARAM lParam);

  // ---- Painting ----------------------------------------------------------------

  // The full repaint (see docs/skin-window.md); a given picture replaces the
  // background picture, a colour other than -1 the theme colour (otherwise
  // it is sampled from the picture); with `fadeIn` the result fades in on
  // the window's fade timer. False when the window is not attached.
  bool RefreshSkin(std::optional<std::string> picture = std::nullopt, std::optional<std::int64_t> color = std::nullopt,
                   bool fadeIn = false);
  // The paint message to one control (by id) or to every visible control
  // inside the window; `present` makes each show itself.
  void RedrawControls(std::optional<int> controlId = std::nullopt, bool present = false);
  void TitleText(std::string_view text, bool restoreBackground = false, bool showNow = false);
  // Draws the title again inside `rect` (window pixels) after that part of
  // the composition was given back its background: the title is drawn into
  // the composition only, so a control repainted or moved over it would
  // otherwise wipe it away (or leave its own old picture there).
  void RepaintTitleIn(const RectF& rect);
  void LayoutCaptionButtons(int margin);
  // The background picture (the message box takes over a copy of it; a
  // picture installed here is shown by the next full repaint).
  const SkinImage& BackgroundImage() const { return m_backgroundImage; }
  SkinImage& BackgroundImage() { return m_backgroundImage; }

  // ---- Properties and effects -----------------------------------------------

  int WindowAlpha(std::optional<int> alpha = std::nullopt);
  int BackgroundFlag(std::optional<int> value = std::nullopt);
  int CornerRadius(std::optional<int> radius = std::nullopt, bool repaint = true);
  int SetCaptionButtonProperty(int buttonType, CaptionButtonProperty property, const CaptionButtonValue& value);
  // The type of the caption button with that control id; 0 for any other id.
  int CaptionButtonType(int controlId) const;
  // Given `resizable` stores its inverse; answers FixedSize.
  int FixedSize(std::optional<int> resizable = std::nullopt);
  // Given `locked` is stored; answers 1 when the window may be dragged.
  int DragMoveLock(std::optional<int> locked = std::nullopt);
  void SetFocusControl(int controlId);
  void CloseEffect(int effect) { m_closeEffect = effect; }
  void ShowAnimated(int effect);
  int EffectFlag(std::optional<int> value = std::nullopt);

  // ---- Event routines -----------------------------------------------------------

  void SetMessageHook(MessageHook hook = {}) { m_messageHook = std::move(hook); }
  void SetPaintBackgroundHandler(PaintRoutine routine) { m_paintBackground = std::move(routine); }
  void SetPaintOverlayHandler(PaintRoutine routine) { m_paintOverlay = std::move(routine); }
  void SetSizeHandler(SizeRoutine routine) { m_sizeRoutine = std::move(routine); }
  void SetMouseLeaveHandler(ControlRoutine routine) { m_mouseLeave = std::move(routine); }
  void SetMouseEnterHandler(ControlRoutine routine) { m_mouseEnter = std::move(routine); }
  void SetMouseDownHandler(ControlRoutine routine) { m_mouseDown = std::move(routine); }
  void SetMouseUpHandler(ControlRoutine routine) { m_mouseUp = std::move(routine); }
  void SetClickHandler(ControlRoutine routine) { m_click = std::move(routine); }
  void SetDoubleClickHandler(ControlRoutine routine) { m_doubleClick = std::move(routine); }
  void SetRightDownHandler(ControlRoutine routine) { m_rightDown = std::move(routine); }
  void SetRightUpHandler(ControlRoutine routine) { m_rightUp = std::move(routine); }
  void SetKeyDownHandler(KeyRoutine routine) { m_keyDown = std::move(routine); }
  void SetKeyUpHandler(KeyRoutine routine) { m_keyUp = std::move(routine); }
  void SetCharHandler(KeyRoutine routine) { m_char = std::move(routine); }
  void SetFocusHandler(ControlRoutine routine) { m_focus = std::move(routine); }
  void SetFocusLostHandler(ControlRoutine routine) { m_focusLost = std::move(routine); }

  // ---- State, for the toolkit and for tests --------------------------------

  bool IsAttached() const { return m_attached; }
  bool IsSecondGeneration() const { return m_generation == Generation::Second; }
  win::Hwnd Hwnd() const { return m_hwnd; }
  int WindowIndex() const { return m_state.windowIndex; }
  const WindowState& State() const { return m_state; }
  WindowState& State() { return m_state; }
  ColorRef ThemeColor() const { return m_state.themeColor; }
  int CaptionFlags() const { return m_captionFlags; }
  int CloseEffectValue() const { return m_closeEffect; }
  struct Size {
    int width = 0;
    int height = 0;
  };
  Size WindowSize() const { return m_windowSize; }
  const std::vector<std::unique_ptr<SkinCaptionButton>>& CaptionButtons() const { return m_captionButtons; }
  int IconControlId() const { return m_iconPicture.Id(); }
  const std::vector<MnemonicEntry>& Mnemonics() const { return m_mnemonics; }
  // The object attached to a window, or nullptr.
  static SkinWindow* FromHandle(win::Hwnd hwnd);

 private:
  // ---- Window procedure helpers (skin_window_proc.cpp) ----
  win::LRESULT HandleMessage(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  // The hook, then the given result or the form's own procedure.
  win::LRESULT FinishWindowMessage(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                   std::optional<win::LRESULT> result);
  void OnActivate(win::Hwnd hwnd, win::WPARAM wParam);
  void OnKillFocus(win::Hwnd hwnd);
  void OnMouseLeave(win::Hwnd hwnd);
  void OnLeftButtonDown(win::Hwnd hwnd, win::WPARAM wParam, win::LPARAM lParam);
  void OnButtonUp(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  void OnRightButtonDown(win::Hwnd hwnd, win::WPARAM wParam, win::LPARAM lParam);
  void OnGetMinMaxInfo(win::LPARAM lParam);
  void RefreshWindowRect();

  // ---- Shared helpers (skin_window.cpp) ----
  // A routine call for the control at a position: (window, id, control, kind).
  void FireControlRoutine(const ControlRoutine& routine, win::Hwnd hwnd, int controlIndex);
  // Alive and attached: the object may go on working after a routine ran.
  void ClearRoutines();
  bool StillAttached(const std::shared_ptr<bool>& alive) const { return *alive && m_attached; }
  // The position of a control object in the window's list now; 0 when it
  // left the list (controls are followed by object, since a routine may
  // remove or reorder controls).
  int CurrentIndexOf(const ControlObject* object) const;
  ControlObject* ObjectAt(int controlIndex) const;
  bool IsVisibleAt(int controlIndex) const;
  // The window's registry record, or nullptr when not attached.
  WindowRecord* Record() const;
  // Where the title's text goes, or none when the window shows no title.
  std::optional<RectF> TitleRect() const;
  void DrawTitle(WindowRecord& record, const RectF& title, std::string_view text);
  void ShowSystemMenu(win::Hwnd hwnd, win::LPARAM lParam);
  void MoveKeyboardFocusToWindow(win::Hwnd hwnd);

  // ---- Mouse (skin_window_mouse.cpp) ----
  int HitTestControl(win::LPARAM point, int* controlId = nullptr) const;
  void EndHeldPress(win::Hwnd hwnd, win::WPARAM wParam, win::LPARAM lParam, int& hit,
                    const std::shared_ptr<bool>& alive);

  // ---- Keys (skin_window_keys.cpp) ----
  void ClickByKey(win::Hwnd hwnd, int controlIndex, const std::shared_ptr<bool>& alive);

  // ---- Size, timers, border (skin_window_size.cpp) ----
  void FadeInStep(win::Hwnd hwnd, win::WPARAM timerId);

  // ---- Painting (skin_window_paint.cpp) ----
  void PaintBackgroundLayer(WindowRecord& record, int width, int height, int margin);
  void PaintWindowIcon(WindowRecord& record, int margin);
  void PresentComposition(WindowRecord& record, int width, int height);

  // ---- Effects (skin_window_effects.cpp) ----
  void PaintFromBackBuffer(win::Hwnd hwnd);
  void PlayCloseEffect(int effect);
  void PlayOpenEffect(int effect);

  Generation m_generation;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  bool m_attached = false;
  win::Hwnd m_hwnd;
  win::WindowProc m_prevWindowProc;
  WindowState m_state;

  int m_captionFlags = 0;
  SkinImage m_backgroundImage;
  Size m_windowSize;
  std::vector<std::unique_ptr<SkinCaptionButton>> m_captionButtons;
  WindowIconControl m_iconPicture;
  std::vector<MnemonicEntry> m_mnemonics;
  win::Rect m_sliceRect{};
  int m_closeEffect = 0;
  int m_fixedSize = 0;
  int m_dragLock = 0;
  int m_gradientOverlay = 1;
  bool m_leaveTracking = false;
  // A press outside the controls that take presses arms a move of the
  // window; the window system's move starts once the pointer is dragged.
  bool m_pendingDrag = false;
  win::Point m_dragStart;

  MessageHook m_messageHook;
  PaintRoutine m_paintBackground;
  PaintRoutine m_paintOverlay;
  SizeRoutine m_sizeRoutine;
  ControlRoutine m_mouseEnter;
  ControlRoutine m_mouseLeave;
  ControlRoutine m_mouseDown;
  ControlRoutine m_mouseUp;
  ControlRoutine m_click;
  ControlRoutine m_doubleClick;
  ControlRoutine m_rightDown;
  ControlRoutine m_rightUp;
  KeyRoutine m_keyDown;
  KeyRoutine m_keyUp;
  KeyRoutine m_char;
  ControlRoutine m_focus;
  ControlRoutine m_focusLost;
};

}  // namespace yj::uikit
