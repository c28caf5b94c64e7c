// The table control with a data source as the card windows use it: the
// card's table (CardModel), its notifications, its place in a window, its
// own file, pictures from files, the in-cell editor and printing. No Qt in
// this header; texts are GBK, rows and columns from 1.
//
// A click on a cell makes it the current cell and, when the cell is an
// unlocked text cell, starts the in-cell editor at once (a card is a form to
// fill in); F2, a double click or typing start it too. On an unlocked
// picture cell they ask the owner for a picture (pictureChosen). Tab and
// Shift+Tab go to the next and the previous cell that takes typing, past
// the locked labels. In place of hooking
// the editor's window messages, the card tells the window where its editor
// stands (editorStarted), so the window can lay its own date box, combo box
// or memo box over the cell.
//
// An insert, delete, merge or split of rows or columns while the editor is
// open first stores its text into the cell it was typed in (changed) and
// closes it, so no text lands in the cell that takes that place.
//
// Order of notifications for a click on another cell while editing:
// leftButtonDown -> the edited text is stored (changed, when it differs) ->
// currentCellChanged -> command (the editor closed) -> editorStarted (when
// the new cell is editable).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/grid/card_model.h"
#include "platform/grid/grid_file.h"

namespace yj::grid {

struct CardEvents {
  std::function<void(int row, int col)> currentCellChanged;
  // The in-cell editor reported something: its text changed or it closed.
  // (row, col) is the current cell at that moment.
  std::function<void(int row, int col)> command;
  // The in-cell editor started on the cell; `editor` is its box in the
  // coordinates of the card's parent window.
  std::function<void(int row, int col, GridRect editor)> editorStarted;
  // Asked as the in-cell editor starts on a cell: the most GBK bytes it
  // takes there (0 or unset: no limit). Typing, pasting and input-method
  // text stop at the limit, never inside a double-byte character.
  std::function<int(int row, int col)> editorByteLimit;
  // The user stored a new text into the cell.
  std::function<void(int row, int col)> changed;
  // An edit of the cell ended with its text stored: the field's message of
  // the last key or paste the editor refused during it, "" when none (the
  // text stored is then not all that was typed).
  std::function<void(int row, int col, const std::string& refusal)> editRefusals;
  // A click, a double click, F2 or Enter on an unlocked picture cell: the
  // owner offers its picture dialog.
  std::function<void(int row, int col)> pictureChosen;
  // A left-button press / a mouse-wheel turn on the card.
  std::function<void(int row, int col)> leftButtonDown;
  std::function<void()> wheel;
  // A right-button press on the card, at that screen point (where the
  // owner's pop-up menu opens).
  std::function<void(int screenX, int screenY)> contextMenu;
};

class Card : public CardModel {
 public:
  // Needs the application object; starts hidden, empty, zoom 100.
  Card();
  ~Card() override;

  CardEvents& Events();

  FileResult Save(std::string_view path) const;
  // A file that does not load leaves the card as it was.
  FileResult Load(std::string_view path);
  // Reads a JPG, BMP, GIF or PNG file into a picture cell; an empty path,
  // or a file that is not a picture, leaves the cell a picture cell without
  // picture and gives false.
  bool SetCellPictureFile(int row, int col, std::string_view path);

  void SetGeometry(int x, int y, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetVisible(bool visible);
  bool IsVisible() const;
  void SetFocus();
  // A cell's box (its merged range) in the coordinates of the card's parent,
  // scrolling and zoom included; all 0 outside the card.
  GridRect CellRect(int row, int col) const;

  // Starts the in-cell editor on the current cell as the user would.
  bool BeginEdit();
  bool IsEditing() const;
  void EndEdit(bool commit);
  // The editor's text while editing (GBK).
  std::string EditorText() const;

  int PrintPageCount() const;
  void PrintPreview();
  bool PrintDirect();
  FileResult PrintToPdf(std::string_view path) const;
  bool RenderPng(std::string_view path) const;

  struct Impl;
  Impl& GetImpl() { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::grid
