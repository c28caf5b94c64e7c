// The controls gallery and the message-box renderable. See controls_gallery.h.
#include "uikit/controls_gallery.h"

#include <string>

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/win/messages.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"
#include "uikit/skin_button.h"
#include "uikit/skin_check_box.h"
#include "uikit/skin_edit.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_picture.h"
#include "uikit/skin_tab_control.h"
#include "uikit/skin_window.h"
#include "uikit/skin_window_demo.h"
#include "uikit/toolkit.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

// Draws a sheet whose top-right corner is cut off at 28% of the size, fills that corner as a flap
// and adds four lines, the first in its own colour and the last one shorter, all scaled by size;
// it returns the picture as PNG bytes.
std::string SampleIconPng(int size) {
  draw::Bitmap picture(size, size);
  draw::Graphics g(picture);
  g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  const float s = float(size);
  const float fold = s * 0.28f;
  const std::vector<draw::PointF> sheet = {{s * 0.18f, s * 0.08f}, {s * 0.82f - fold, s * 0.08f},
                                           {s * 0.82f, s * 0.08f + fold}, {s * 0.82f, s * 0.92f},
                                           {s * 0.18f, s * 0.92f}};
  g.FillPolygon(draw::Brush::Solid(0xFFFDFDF6), sheet);
  g.DrawPolygon(draw::Pen(0xFF3A6EA5, s / 24), sheet);
  g.FillPolygon(draw::Brush::Solid(0xFFB9D3EE),
                {{s * 0.82f - fold, s * 0.08f}, {s * 0.82f - fold, s * 0.08f + fold}, {s * 0.82f, s * 0.08f + fold}});
  for (int i = 0; i < 4; ++i) {
    const float y = s * (0.44f + 0.12f * float(i));
    // Pen widths scale with the size too, so the 32- and 64-pixel icons look alike.
    g.DrawLine(draw::Pen(i == 0 ? 0xFFD0452B : 0xFF6F8FB0, s / 20), draw::PointF{s * 0.28f, y},
               draw::PointF{s * (i == 3 ? 0.55f : 0.72f), y});
  }
  return draw::EncodeBitmap(picture, "png");
}

// Holds the gallery window and all its controls; BuiltGallery's shared pointer keeps them alive,
// and destroying the holder destroys the window if it still exists.
struct ControlsGallery {
  win::Hwnd hwnd;
  SkinWindow skin;
  SkinLabel titles[6];
  SkinButton buttons[5];
  SkinCheckBox checks[4];
  SkinImageButton imageButtons[5];
  SkinLabel labels[3];
  SkinEdit edits[4];
  SkinListView list;
  SkinTabControl tabs;
  SkinLabel pageLabels[3];
  SkinPicture picture;

  ~ControlsGallery() {
    // IsWindow skips the destroy for a window that has already been closed.
    if (win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
  }
};

namespace {

constexpr const char* GalleryClass = "YjControlsGallery";

// Delivers a mouse message to a control as if the pointer were over it.
void Hover(SkinControl& control, win::UINT message) {
  // The centre of the control's rectangle, packed into the message's lParam as client coordinates.
  const RectF r = control.Rect();
  const int x = int(r.left + r.width / 2);
  const int y = int(r.top + r.height / 2);
  SendControlMessage(control.WindowIndex(), control.ControlIndex(), control.HostWindow(), message, 0,
                     win::MakeLParam(x, y), 1);
}

void BuildGallery(ControlsGallery& g) {
  const win::Hwnd h = g.hwnd;
  LabelOptions title;
  title.textColor = 0xF0FFFFFF;
  title.textEffect = EffectShadowDownRight;
  title.font.style = 1;
  const char* titles[6] = {"按钮", "复选框", "图标按钮", "标签与编辑框", "列表视图", "标签页与图片"};
  // Left-column titles sit at x 20 and right-column titles at 420, with tops placed just above the
  // sections below them.
  const int titleTops[6] = {40, 110, 170, 280, 40, 330};
  const int titleLefts[6] = {20, 20, 20, 20, 420, 420};
  for (int i = 0; i < 6; ++i) g.titles[i].Create(h, titles[i], titleLefts[i], titleTops[i], 200, 20, title);

  // Push buttons: normal, hover, pressed, focused, disabled.
  const char* captions[5] = {"正常(&N)", "悬停", "按下", "焦点", "禁用"};
  // Five 70-wide buttons 76 pixels apart on the line y 64.
  for (int i = 0; i < 5; ++i) g.buttons[i].Create(h, captions[i], 20 + i * 76, 64, 70, 24);
  // Buttons 1 and 2 receive a move and a left press at their centres, so their hover and pressed
  // looks show without a real pointer.
  Hover(g.buttons[1], win::WM_MOUSEMOVE);
  Hover(g.buttons[2], win::WM_LBUTTONDOWN);
  g.buttons[4].Disabled(1);

  // Check boxes: unchecked, checked, highlighted, disabled.
  const char* checkCaptions[4] = {"记住密码", "自动登录", "悬停", "禁用"};
  for (int i = 0; i < 4; ++i) {
    CheckBoxOptions options;
    // The second box and the fourth, disabled one start checked.
    options.checked = i == 1 || i == 3;
    options.textColor = 0xF0FFFFFF;
    g.checks[i].Create(h, checkCaptions[i], 20 + i * 95, 134, 90, 20, options);
  }
  Hover(g.checks[2], win::WM_MOUSEMOVE);
  g.checks[3].Disabled(1);

  // Image buttons: normal, selected, hover, pressed, disabled.
  const std::string icon = SampleIconPng(32);
  const char* imageCaptions[5] = {"凭证", "账簿", "报表", "工资", "人事"};
  for (int i = 0; i < 5; ++i) {
    ImageButtonOptions options;
    options.imageBytes = icon;
    options.imageAbove = true;
    options.textColor = 0xF0FFFFFF;
    options.selected = i == 1;
    g.imageButtons[i].Create(h, imageCaptions[i], 20 + i * 76, 194, 70, 70, options);
  }
  Hover(g.imageButtons[2], win::WM_MOUSEMOVE);
  Hover(g.imageButtons[3], win::WM_LBUTTONDOWN);
  g.imageButtons[4].Disabled(1);

  // Labels.
  LabelOptions plain;
  plain.textColor = 0xF0FFFFFF;
  g.labels[0].Create(h, "核算单位：砚霁示范公司", 20, 304, 180, 22, plain);
  LabelOptions filled;
  filled.fillMode = 1;
  filled.fillColor1 = 0xC0FFFFFF;
  filled.fillColor2 = 0x60FFFFFF;
  filled.border = 3;
  filled.alignment = 4;
  g.labels[1].Create(h, "渐变底色与边框", 210, 304, 170, 22, filled);
  LabelOptions glow;
  glow.textEffect = EffectGlow;
  glow.textColor = 0xFF1E3C64;
  glow.font.sizePx = 18;
  glow.font.style = 1;
  g.labels[2].Create(h, "发光文字效果", 20, 470, 200, 30, glow);

  // Edit boxes: plain, a selection, password (focused, caret), disabled.
  g.edits[0].Create(h, "普通文本 abc", 20, 336, 170, 22);
  g.edits[1].Create(h, "镕昇选中的文字", 210, 336, 170, 22);
  // The character message goes to the second box with DoubleClickMarker as its lParam; the heading
  // above gives this box the selection.
  SendControlMessage(g.edits[1].WindowIndex(), g.edits[1].ControlIndex(), h, win::WM_CHAR, 'A', DoubleClickMarker, 1);
  EditOptions password;
  password.mode = EditInputMode::Password;
  password.font.sizePx = 18;
  password.font.style = 1;
  g.edits[2].Create(h, "secret中", 20, 370, 170, 26, password);
  g.edits[3].Create(h, "禁用的编辑框", 210, 372, 170, 22);
  g.edits[3].Disabled(1);
  // Every box, the password and disabled ones included, gets the same text field kind, set only
  // after all four have been created.
  for (SkinEdit& box : g.edits) box.SetField(text::FieldKind::Text("", 40));

  // The list view: more rows and wider columns than it shows, so both bars
  // appear; row 3 selected, the pointer over row 5.
  ListViewOptions listOptions;
  listOptions.backColor = 0x78FFFFFF;
  // 250 pixels high and 320 wide against 14 rows and 380 pixels of columns, which gives the two
  // bars the heading mentions.
  g.list.Create(h, 420, 64, 320, 250, listOptions);
  g.list.InsertColumn(std::nullopt, "科目编码", 80);
  g.list.InsertColumn(std::nullopt, "科目名称", 120);
  g.list.InsertColumn(std::nullopt, "借方金额", 90, 2);
  g.list.InsertColumn(std::nullopt, "贷方金额", 90, 2);
  const char* names[] = {"库存现金", "银行存款", "应收账款", "其他应收款", "原材料", "库存商品", "固定资产",
                         "累计折旧", "短期借款", "应付账款", "应交税费", "实收资本", "主营业务收入", "管理费用"};
  int n = 0;
  // n runs 1 .. 14, so the codes are 1001 .. 1014 and the eighth row alone gets its own colour
  // instead of 0.
  for (const char* name : names) {
    ++n;
    const int row = g.list.InsertRow(std::nullopt, std::to_string(1000 + n * 1), n == 8 ? 0xFFB02020 : 0);
    // CellText columns count from 1, the first holding the row's own text, so columns 2 .. 4 take
    // the name, debit and credit.
    g.list.CellText(row, 2, name);
    g.list.CellText(row, 3, std::to_string(n * 1234) + ".50");
    // Every third row has a zero credit; the others get n x 321.
    g.list.CellText(row, 4, n % 3 == 0 ? "0.00" : std::to_string(n * 321) + ".00");
  }
  g.list.SelectedRow(3);
  // The hover is sent only when RowRect yields a rectangle for row 5.
  if (const auto row5 = g.list.RowRect(5)) {
    SendControlMessage(g.list.WindowIndex(), g.list.ControlIndex(), h, win::WM_MOUSEMOVE, 0,
                       win::MakeLParam(int(row5->left + 20), int(row5->top + 5)), 1);
  }

  // The tab control with three pages; the pointer over the third tab.
  g.tabs.Create(h, 420, 354, 320, 150);
  const char* tabCaptions[3] = {"数据导入", "数据导出", "设置"};
  const char* pageTexts[3] = {"第一页：数据导入", "第二页：数据导出", "第三页：设置"};
  for (int i = 0; i < 3; ++i) g.tabs.AddTab(tabCaptions[i]);
  for (int i = 0; i < 3; ++i) {
    g.pageLabels[i].Create(h, pageTexts[i], 440, 400, 200, 22, LabelOptions{});
    // Tabs are numbered from 1 here, so label i is attached to tab i + 1 and shows only with it.
    g.tabs.AddControlToTab(i + 1, g.pageLabels[i].Id());
  }
  g.tabs.SelectedTab(1);
  const RectF strip = g.tabs.StripRect();
  const RectF third = g.tabs.TabRects()[2];
  // The third tab's rectangle is offset by the strip's origin to reach window coordinates, 5
  // pixels in from its left and from the strip's top.
  SendControlMessage(g.tabs.WindowIndex(), g.tabs.ControlIndex(), h, win::WM_MOUSEMOVE, 0,
                     win::MakeLParam(int(strip.left + third.left + 5), int(strip.top + 5)), 1);

  PictureOptions pictureOptions;
  pictureOptions.border = 1;
  // A second icon drawn at 64 pixels, the picture's own size, instead of scaling the 32-pixel one.
  g.picture.Create(h, 660, 430, 64, 64, SampleIconPng(64), pictureOptions);

  // The fourth button has the focus, moved there by the keyboard: the
  // focused look and the dashed focus rectangle.
  g.skin.State().focusCues = 1;
  g.skin.SetFocusControl(g.buttons[3].Id());
}

}  // namespace

BuiltGallery BuildControlsGallery() {
  // The toolkit is initialised and the class registered before a window of that class is created.
  InitUiToolkit();
  RegisterToolkitWindowClass(ToolkitClassWindowProc, GalleryClass);
  auto gallery = std::make_shared<ControlsGallery>();
  // A 760 x 520 popup at (60, 60), the same size as the demo background picture below.
  gallery->hwnd = win::CreateWindowEx(0, GalleryClass, "控件一览", win::WS_POPUP, 60, 60, 760, 520, {});
  SkinSettings settings;
  settings.picture = draw::EncodeBitmap(MakeDemoBackground(760, 520), "png");
  settings.themeColor = Rgb(70, 130, 180);
  settings.captionFlags = CaptionTitle | CaptionClose | CaptionMinimize;
  settings.effectFlag = 0;
  gallery->skin.ApplySkin(gallery->hwnd, settings);
  BuildGallery(*gallery);
  win::ShowWindow(gallery->hwnd, win::SW_SHOW);
  // The window handle and its owner go back together; the caller keeps the gallery alive by
  // holding the shared pointer.
  return BuiltGallery{gallery->hwnd, gallery};
}

void RegisterControlRenderables() {
  // Each name is registered with a lambda that builds a new gallery every time it is called.
  win::RegisterRenderable("controls-gallery", "窗口控件一览（按钮、复选框、图标按钮、标签、编辑框、列表、标签页、图片）",
                          [] {
                            BuiltGallery built = BuildControlsGallery();
                            return win::Renderable{
                                built.hwnd, built.gallery, {}, "a demo of the toolkit's skinned controls"};
                          });
  win::RegisterRenderable("message-box", "提示框（是 否 取消，问号图标）", [] {
    MessageBoxOptions options;
    // 3 selects the three buttons the description names, with the question icon.
    options.buttons = 3;
    options.icon = IconQuestion;
    options.title = "系统提示:";
    BuiltMessageBox built = BuildSkinMessageBox({}, "当前凭证尚未保存，是否保存后退出？", options);
    return win::Renderable{
        built.hwnd, built.box, {}, "a question box: every window asks through ShowSkinMessageBox, which tests answer"};
  });
}

}  // namespace yj::uikit
