// The birthday reminder. See birthday_window.h.
#include "personnel/windows/birthday_window.h"
#include "personnel/windows/personnel_right.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/ini/ini.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "uikit/skin_label.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::personnel {

namespace {
constexpr int WindowWidth = 201;
constexpr int WindowHeight = 423;
// The extra caption button that links the birth-date field.
constexpr int LinkButtonType = 128;
}  // namespace

struct BirthdayWindow::Controls {
  uikit::SkinLabel date;
  uikit::SkinListView list;
};

BirthdayWindow::BirthdayWindow(PersonnelContext& context, win::Hwnd roster)
    : shell::WindowFrame("生日唤醒窗", "生日唤醒", WindowWidth, WindowHeight,
                         forms::FormStyle{.border = forms::BorderStyle::None, .centred = false}),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  uikit::InitUiToolkit();
  const win::Hwnd h = Handle();
  if (roster) {
    const win::Rect r = win::GetWindowRect(roster);
    Form().Move(r.left + (r.right - r.left) - WindowWidth - 16, r.top + 138, WindowWidth, WindowHeight);
  }
  Controls& c = *m_controls;
  // The caption shows the title without the icon and carries the link
  // button beside the skin button, which this window leaves without effect:
  // more than a frame look says, so the skin is set up here.
  uikit::SkinWindow& skin = Skin();
  uikit::SkinSettings settings;
  settings.picture = shell::FramePicture(shell::FrameLook{}, WindowWidth, WindowHeight);
  settings.captionFlags = uikit::CaptionTitle | uikit::CaptionClose | uikit::CaptionSkinButton | LinkButtonType;
  settings.fixedSize = true;
  skin.SetClickHandler([this](win::Hwnd, int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind == uikit::ControlKind::CaptionButton && Skin().CaptionButtonType(id) == LinkButtonType) LinkClicked();
  });
  skin.ApplySkin(h, settings);
  skin.SetCaptionButtonProperty(LinkButtonType, uikit::CaptionButtonProperty::Tooltip, std::string("生日设置"));
  const std::string today = text::DateText(text::Today());
  uikit::LabelOptions label;
  label.textColor = 0xFF202020;
  c.date.Create(h, "今天    " + today, 16, 30, WindowWidth, 20, label);
  c.list.Create(h, 16, 56, WindowWidth - 32, WindowHeight - 68);
  c.list.InsertColumn(std::nullopt, "姓名", WindowWidth / 2);
  c.list.InsertColumn(std::nullopt, "周岁", WindowWidth / 5);

  std::string leftOut;
  const BirthdayList found = ListBirthdays(m_context.rosterTablePath, m_context.databasePassword,
                                           BirthdayFieldName(m_context.personnelFolder), text::Today(), leftOut);
  if (!found) {
    Say(found.error());
    return;
  }
  m_listed = *found;
  for (const auto& b : m_listed) {
    const int row = c.list.InsertRow(std::nullopt, b.name);
    c.list.CellText(row, 2, text::IntToText(b.age));
  }
  c.date.Text("今天  " + today + "  共" + text::IntToText(static_cast<std::int64_t>(m_listed.size())) + "人");
  skin.RedrawControls();
  if (!leftOut.empty()) Say(leftOut, shell::WarningIcon);
}

BirthdayWindow::~BirthdayWindow() {
  // The window goes before its skinned controls, as they were made after it.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

std::string BirthdayWindow::DateLabel() const { return m_controls->date.Text(); }

void BirthdayWindow::LinkClicked() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  const forms::InputResult answer =
      forms::InputBox(Handle(), "填写出生年月在数据库中的名称", "出生年月名称链接", "出生年月");
  // Judged again once the name is typed: the box may stand open long.
  if (!answer.ok || !MayRunPersonnel(m_context, Handle())) return;
  // A field that holds no dates would list nobody, and say nothing of why.
  if (const std::string refused =
          CheckBirthdayField(m_context.rosterTablePath, m_context.databasePassword, answer.text);
      !refused.empty()) {
    Say(refused, shell::Icon::Error);
    return;
  }
  if (!ini::WriteIniString(m_context.personnelIniPath, BirthdaySection, BirthdayKey, answer.text)) {
    Say(ini::LastIniWriteError() + "\r\n保存失败！", shell::Icon::Error);
    return;
  }
  Say("设置完成，请重启本窗口");
}

}  // namespace yj::personnel
