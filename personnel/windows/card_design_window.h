// The card design window (caption "人事登记卡设计"): the registration card's
// display layer to edit, its reference layer kept in step. Row and column
// inserts and deletes, merges and splits act on both layers; the combo box
// over an edited cell shows the field the cell is bound to and binds it to
// the roster field chosen (name in both layers, type code right of it in
// the reference layer); the close asks before an unsaved design goes; 保存 writes
// drk.grd and czy.grd with the saved attributes; 预览 previews the card;
// 窗口调整 sizes the window.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "personnel/personnel_context.h"
#include "personnel/registration_card.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class ComboBox;
}  // namespace yj::forms
namespace yj::grid {
class Card;
}

namespace yj::personnel {

class WindowSizeWindow;

class CardDesignWindow : public shell::WindowFrame {
 public:
  explicit CardDesignWindow(PersonnelContext& context);
  ~CardDesignWindow();
  grid::Card& Card() { return *m_card; }
  grid::CardModel& Reference() { return *m_reference; }

  // Commands 1..11 in button order (10: 打印, PrintDesign).
  void Command(int n);
  // How 打印's question over a design not saved names the design stored.
  static constexpr std::string_view StoredDesignName = "人事登记卡设计";
  // The form's menu 表格操作 (a right click on the card) at a screen point.
  void TableMenu(int screenX, int screenY);
  // Binds the current cell to field `index` of the list (the last, empty
  // item unbinds it); a cell whose value would have no cell of its own is
  // refused, saying why.
  void Bind(int index);
  // The design differs from the one last loaded or saved, or an open cell
  // editor holds a text its cell does not.
  bool HasUnsavedEdits() const;

 private:
  void CreateControls(int width, int height);
  void ShowDesign();
  void WireEvents();
  void Save();
  void Layout(int width, int height);
  void MarkSaved();
  void PrintDesign();

  struct Controls;
  PersonnelContext& m_context;
  std::unique_ptr<Controls> m_controls;
  std::unique_ptr<grid::Card> m_card;
  std::unique_ptr<grid::CardModel> m_reference;
  forms::ComboBox* m_fields = nullptr;
  std::vector<std::string> m_codes;
  WindowSizeWindow* m_sizeWindow = nullptr;
  grid::CardContent m_savedDisplay, m_savedReference;  // the design as loaded or saved
  bool m_showingBinding = false;                       // the list is set to the cell's binding
  // The cell the list of fields was laid over: a pick binds it only while
  // it is still the current cell.
  int m_listRow = 0, m_listColumn = 0;
};

}  // namespace yj::personnel
