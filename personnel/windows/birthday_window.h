// The birthday reminder (caption "生日唤醒", 201 x 423, skinned): today's
// date and the employees whose birthday is today with the age they reach.
// The caption button 生日设置 links the birth-date field by name (section
// 生日提示窗, key 出生年月); the link takes effect at the next opening.
#pragma once

#include <memory>
#include <vector>

#include "personnel/birthdays.h"
#include "personnel/personnel_context.h"
#include "platform/win/win_types.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
}

namespace yj::personnel {

class BirthdayWindow : public shell::WindowFrame {
 public:
  BirthdayWindow(PersonnelContext& context, win::Hwnd roster);
  ~BirthdayWindow();
  const std::vector<Birthday>& Listed() const { return m_listed; }
  std::string DateLabel() const;
  // The caption button: asks for the field's name and stores it.
  void LinkClicked();

  struct Controls;

 private:
  PersonnelContext& m_context;
  std::unique_ptr<Controls> m_controls;
  std::vector<Birthday> m_listed;
};

}  // namespace yj::personnel
