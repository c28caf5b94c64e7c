// SkinScrollBar. See skin_scroll_bar.h.
#include "uikit/skin_scroll_bar.h"

#include <cmath>
#include <vector>

#include "platform/win/messages.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "uikit/control_support.h"
#include "uikit/draw_shapes.h"
#include "uikit/presentation.h"
#include "uikit/toolkit.h"

namespace yj::uikit {

namespace {

// The first repeat of a held arrow waits this many default intervals; the
// press itself has stepped already.
constexpr int FirstRepeatIntervals = 4;

// Only these three messages count as mouse input in PaintPath. For them the pointer comes from
// lParam and the disabled and repeat filter applies; WM_PAINT falls back to the cursor position.
bool IsMouse(win::UINT m) { return m == win::WM_MOUSEMOVE || m == win::WM_LBUTTONDOWN || m == win::WM_LBUTTONUP; }

// The fill and a one-pixel outline use the same point list, so the outline traces the filled edge
// exactly.
void DrawFilledPolygon(draw::Graphics& g, const std::vector<draw::PointF>& points, Argb fill, Argb outline) {
  g.FillPolygon(draw::Brush::Solid(fill), points);
  g.DrawPolygon(draw::Pen(outline, 1.0f), points);
}

// The pointer in the host window's client pixels.
win::Point PointerInWindow(int windowIndex) {
  // The cursor's screen position is shifted by the host window record's rectangle origin; for
  // example, cursor (500,300) with the window at (400,250) gives (100,50). Without a record the
  // screen position is returned unchanged.
  const WindowRecord* record = Registry().Window(windowIndex);
  const win::Point p = win::GetCursorPos();
  if (record == nullptr) return p;
  return win::Point{p.x - record->windowRect.left, p.y - record->windowRect.top};
}

}  // namespace

// Creating the bar again resets all earlier state. The model is replaced with a default one before
// the orientation is set, and the fade level, last message and repeat flag are cleared, so a
// re-created bar starts idle with no press and no pending fade.
int SkinScrollBar::Create(win::Hwnd hwnd, int left, int top, int width, int height, int orientation,
                          ColorRef barColor, Argb backColor, bool visible) {
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::ScrollBarOrTab,
                  visible, true);
  m_backColor = backColor;
  m_barColor = barColor;
  m_model = ScrollBarModel{};
  m_model.orientation = orientation;
  m_fadeLevel = 0;
  m_lastMessage = 0;
  m_repeating = false;
  if (visible) Redraw();
  return Id();
}

int SkinScrollBar::Position(std::optional<int> value) {
  if (value) {
    // The value is stored as given, even outside minimum..maximum; only ClampPosition brings it
    // back into range.
    m_model.position = *value;
    Redraw();
  }
  return m_model.position;
}

// Unlike Position, these setters do not repaint; a new range or step shows at the next paint or
// step.
int SkinScrollBar::Minimum(std::optional<int> value) {
  if (value) m_model.minimum = *value;
  return m_model.minimum;
}

int SkinScrollBar::Maximum(std::optional<int> value) {
  if (value) m_model.maximum = *value;
  return m_model.maximum;
}

int SkinScrollBar::LargeStep(std::optional<int> value) {
  if (value) m_model.largeStep = *value;
  return m_model.largeStep;
}

int SkinScrollBar::SmallStep(std::optional<int> value) {
  if (value) m_model.smallStep = *value;
  return m_model.smallStep;
}

int SkinScrollBar::TrackNotify(std::optional<int> value) {
  if (value) m_model.trackNotify = *value;
  return m_model.trackNotify;
}

int SkinScrollBar::Orientation(std::optional<int> value) {
  if (value) m_model.orientation = *value;
  return m_model.orientation;
}

// The thumb length is sampled before SetRange so that a redraw happens only when the range
// actually changed the thumb's size. When SetRange answers false the bar is hidden and the call
// still answers 1, since the owner itself was valid.
int SkinScrollBar::AttachToOwner(int ownerWindowIndex, int ownerControlIndex, int range, bool redraw) {
  if (!IsValidWindowIndex(ownerWindowIndex, ownerControlIndex, true)) return 0;
  const float thumbBefore = m_model.thumbLength;
  if (!m_model.SetRange(range)) {
    Visible(0);
    return 1;
  }
  if (redraw && m_model.thumbLength != thumbBefore) Redraw();
  return 1;
}

// Both mappings build the layout from the bar's current rectangle on every call, so they follow a
// moved or resized bar without caching.
int SkinScrollBar::PixelFromValue(int value) const { return m_model.PixelFromValue(value, m_model.Layout(Rect())); }

int SkinScrollBar::ValueFromPixel(float pixel) const {
  return m_model.ValueFromPixel(pixel, m_model.Layout(Rect()));
}

void SkinScrollBar::NotifyChange() {
  // The routine is copied before it is called, so the running function object stays alive even if
  // the routine replaces the handler through SetChangeHandler.
  if (m_change) {
    const ChangeRoutine routine = m_change;
    routine(m_model.position);
  }
}

void SkinScrollBar::Repaint(const ControlMessage& message) {
  // The paint goes through SendControlMessage, so a repaint runs the same PaintPath as a paint
  // coming from the window.
  SendControlMessage(message.windowIndex, message.controlIndex, message.window, win::WM_PAINT, 0, -1, 1);
}

void SkinScrollBar::StartRepeat(const ControlMessage& message) {
  // The flag is cleared so that the first WM_TIMER tick after this longer first delay restarts the
  // timer at the regular pace. The first repeat therefore waits four default intervals; later ones
  // wait one.
  m_repeating = false;
  StartTimer(message.window, State().timerId, DefaultTimerInterval() * FirstRepeatIntervals);
}

void SkinScrollBar::PaintPath(const ControlMessage& message) {
  const win::UINT msg = message.message;
  const bool mouse = IsMouse(msg);
  const win::Point pointer = mouse ? win::PointFromLParam(message.lParam) : PointerInWindow(message.windowIndex);
  const RectF rect = Rect();
  // This layout is taken before any press or drag changes the model, so hit tests use the geometry
  // that was on screen.
  const ScrollBarParts before = m_model.Layout(rect);

  // A thumb drag follows every move while the bar holds the mouse.
  if (msg == win::WM_MOUSEMOVE && m_model.press == ScrollPress::Thumb &&
      GetWindowStateValue(message.windowIndex, WindowValue::PressedIndex) == message.controlIndex) {
    if (m_model.DragTo(pointer.x, pointer.y, before)) {
      Repaint(message);
      if (m_model.trackNotify != 0) NotifyChange();
    }
    return;
  }
  // Outside a drag, a mouse message equal to the previous one is dropped, so a run of moves
  // repaints only once. A disabled bar also drops mouse messages whose direct value is 1.
  if (mouse && ((State().disabled != 0 && message.direct == 1) || msg == m_lastMessage)) return;

  bool stepped = false;
  if (msg == win::WM_LBUTTONUP) {
    m_model.Release();
    // Bit 0 of trackNotify decides whether release reports. With 0, drags are silent and release
    // reports once; with 1, drags report and release does not; with 2, both report.
    if ((m_model.trackNotify & 1) == 0) NotifyChange();
  } else if (msg == win::WM_LBUTTONDOWN) {
    // Press records which part was hit. Only an arrow changes the position here; a thumb press
    // just marks the drag start.
    const ScrollPress press = m_model.Press(pointer.x, pointer.y, before);
    if (press == ScrollPress::FirstArrow || press == ScrollPress::SecondArrow) {
      // A quick click steps once; holding the arrow repeats on the timer.
      m_model.Step(press == ScrollPress::FirstArrow ? -1 : 1);
      // The repeat timer and the change routine wait until after painting, so the new position is
      // on screen when the routine runs.
      stepped = true;
    }
  }

  DrawControlBackground(message.windowIndex, message.controlIndex, rect, m_fadeLevel, message.direct);
  const ScrollBarParts parts = m_model.Layout(rect);
  m_model.lastTrackLength = parts.TrackLength();
  // A barColor of 0 takes the window's theme colour. Ink is light grey over a dark colour and
  // black otherwise, so the glyphs and thumb contrast with the track.
  const ColorRef c = m_barColor != 0 ? m_barColor : ColorRef(GetWindowStateValue(message.windowIndex, WindowValue::ThemeColor));
  const ColorRef ink = IsDarkColor(ColorToArgb(c)) ? 0xECECEC : 0x000000;
  if (draw::Graphics* g = ComposeGraphics(message.windowIndex)) {
    if (m_backColor != 0) {
      FillRectColor(*g, rect, m_backColor);
      DrawStyledBorder(*g, rect, m_backColor);
    }
    FillRectColor(*g, parts.inner, ColorToArgb(c, 90));
    int a1 = 0;
    int a2 = 0;
    // An idle WM_PAINT with nothing pressed leaves the arrow backgrounds at alpha 0. Any other
    // case adds a denser track layer and gives both arrows alpha 60, raised to 120 for the pressed
    // one.
    if (msg != win::WM_PAINT || m_model.press != ScrollPress::None) {
      FillRectColor(*g, parts.inner, ColorToArgb(c, 120));
      a1 = a2 = 60;
      if (m_model.press == ScrollPress::FirstArrow) a1 = 120;
      if (m_model.press == ScrollPress::SecondArrow) a2 = 120;
    }
    FillRectColor(*g, parts.firstArrow, ColorToArgb(ink, a1));
    FillRectColor(*g, parts.secondArrow, ColorToArgb(ink, a2));
    const Argb glyph = ColorToArgb(ink, 90);
    const RectF& f = parts.firstArrow;
    const RectF& s = parts.secondArrow;
    // Each glyph is a chevron 4 px deep and 10 px across, centred on the arrow. For example, with
    // f.left = 0 the left chevron's tip is at x = 2 and its arms at x = 6; the far-end chevrons
    // sit 3 px (horizontal) or 4 px (vertical) inside their arrow's outer edge.
    if (parts.horizontal) {
      const float yc = f.top + f.height / 2 - 0.5f;
      const float x0 = f.left + 2;
      DrawFilledPolygon(*g, {{x0, yc}, {x0 + 4, yc + 5}, {x0 + 4, yc + 3}, {x0 + 2, yc}, {x0 + 4, yc - 3}, {x0 + 4, yc - 5}},
                        glyph, glyph);
      const float x1 = s.left + s.width - 3;
      DrawFilledPolygon(*g, {{x1, yc}, {x1 - 4, yc + 5}, {x1 - 4, yc + 3}, {x1 - 2, yc}, {x1 - 4, yc - 3}, {x1 - 4, yc - 5}},
                        glyph, glyph);
    } else {
      const float xc = f.left + f.width / 2 - 0.5f;
      const float y0 = f.top + 3;
      DrawFilledPolygon(*g, {{xc, y0}, {xc + 5, y0 + 4}, {xc + 3, y0 + 4}, {xc, y0 + 2}, {xc - 3, y0 + 4}, {xc - 5, y0 + 4}},
                        glyph, glyph);
      const float y1 = s.top + s.height - 4;
      DrawFilledPolygon(*g, {{xc, y1}, {xc + 5, y1 - 4}, {xc + 3, y1 - 4}, {xc, y1 - 2}, {xc - 3, y1 - 4}, {xc - 5, y1 - 4}},
                        glyph, glyph);
    }
    if (parts.thumbShown) {
      int fillAlpha = 70;
      int outlineAlpha = 60;
      const bool overThumb = IsPointInRectF(parts.thumb, pointer.x, pointer.y);
      // The thumb brightens when hovered with nothing pressed, or while it is being dragged.
      // Holding an arrow keeps it plain even with the pointer over it.
      if ((m_model.press == ScrollPress::None && overThumb) || m_model.press == ScrollPress::Thumb) {
        fillAlpha = 90;
        outlineAlpha = 80;
      }
      DrawRoundedRect(*g, parts.thumb, 11, ColorToArgb(ink, fillAlpha), ColorToArgb(ink, outlineAlpha));
    }
  }

  // An idle paint starts the fade at 153, and each WM_TIMER tick in the fade branch adds 51: 153 →
  // 204 → 255. The tick after reaching 255 stops the timer and resets the level to 0. A paint
  // during a press blends at full 255 instead.
  if (msg == win::WM_PAINT && m_model.press == ScrollPress::None) {
    m_fadeLevel = 153;
    FinishControlPaint(message.windowIndex, message.controlIndex, rect, 153, message.direct);
  } else if (msg == win::WM_PAINT) {
    FinishControlPaint(message.windowIndex, message.controlIndex, rect, 0, message.direct, false, true);
    AlphaBlendWindowRect(message.windowIndex, rect, 255);
  } else {
    FinishControlPaint(message.windowIndex, message.controlIndex, rect, 0, message.direct, true);
  }
  // This is stored after painting. The duplicate filter compares against it, and WM_TIMER uses it
  // to tell a fade from a repeat.
  m_lastMessage = msg;
  if (stepped) {
    StartRepeat(message);
    NotifyChange();
  }
}

win::LRESULT SkinScrollBar::HandleMessage(const ControlMessage& message) {
  switch (message.message) {
    case win::WM_PAINT:
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
      PaintPath(message);
      return 0;
    case win::WM_TIMER: {
      const bool arrow = m_model.press == ScrollPress::FirstArrow || m_model.press == ScrollPress::SecondArrow;
      // After an idle paint with no arrow held, timer ticks drive the fade rather than stepping.
      if (m_lastMessage == win::WM_PAINT && !arrow) {
        if (m_fadeLevel < 255) {
          m_fadeLevel += 51;
          AlphaBlendWindowRect(message.windowIndex, Rect(), m_fadeLevel > 255 ? 255 : m_fadeLevel);
        } else {
          win::KillTimer(message.window, message.wParam);
          m_fadeLevel = 0;
        }
        return 0;
      }
      // With no arrow held (for example after the button was released) a leftover repeat timer is
      // stopped.
      if (!arrow) {
        win::KillTimer(message.window, message.wParam);
        return 0;
      }
      // This branch runs only on the first tick after a press. It restarts the same timer without
      // StartRepeat's longer interval, so later ticks come at the regular pace.
      if (!m_repeating) {
        m_repeating = true;
        StartTimer(message.window, message.wParam);
      }
      const int direction = m_model.press == ScrollPress::FirstArrow ? -1 : 1;
      const int end = direction < 0 ? m_model.minimum : m_model.maximum;
      // Repeating stops once the position sits at the end it moves toward, or once Step refuses.
      // The position is then pinned to that end; for example, with minimum 0 and position 0 while
      // the first arrow is held, the timer stops and the position stays 0. The repaint and change
      // routine still run on that tick.
      if (m_model.position == end || !m_model.Step(direction)) {
        win::KillTimer(message.window, message.wParam);
        m_model.position = end;
      }
      Repaint(message);
      NotifyChange();
      return 0;
    }
    case win::WM_MOUSEWHEEL: {
      // The high word of wParam is the signed wheel delta. A positive delta steps toward the
      // minimum and a negative one toward the maximum, one step per message whatever the delta's
      // size.
      const int delta = GetHighWord(std::int64_t(message.wParam));
      m_model.Step(delta > 0 ? -1 : 1);
      Repaint(message);
      NotifyChange();
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace yj::uikit
