// The one seam every modal question goes through.
//
// Every window that asks the user something and waits for the answer — the
// skinned message box, the plain message box, the input box, the file,
// folder, colour and font dialogs, a form shown modally — starts with
// BeginQuestion. A test installs a ModalScript with the replies in order;
// each question then takes the next entry:
//  - Reply(...): the question is answered at once, no window is shown;
//  - Drive(action): the real window is shown and `action` runs inside its
//    modal loop with the window's handle (to click a button, open a nested
//    box, ...); the window's own answer is recorded.
// The script records every question asked (text, title, buttons, icon) with
// its reply. A question that finds no script entry while no person can
// answer (offscreen) is answered as closed without a choice and reported on
// stderr; with a person present it shows its window as usual.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace yj::win {

enum class QuestionKind {
  SkinMessageBox,  // the toolkit's skinned message box
  MessageBox,      // the platform's plain message box
  InputBox,
  OpenFile,
  SaveFile,
  BrowseFolder,
  ChooseColour,
  ChooseFont,
  ModalForm,       // a form shown modally
  PopupMenu,       // a pop-up menu (TrackPopupMenu): the reply's code is the chosen item id, 0 none
};
const char* QuestionKindName(QuestionKind kind);

struct FontChoice {
  std::string name;  // GBK family name
  double sizePt = 9;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::uint32_t colour = 0;  // COLORREF
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// Dialog codes used by the dialogs (message boxes use their own numbering).
inline constexpr int DialogAccepted = 1;   // IDOK
inline constexpr int DialogCancelled = 2;  // IDCANCEL

struct Question {
  QuestionKind kind = QuestionKind::MessageBox;
  Hwnd owner;
  std::string title;        // GBK
  std::string text;         // message or prompt (GBK)
  int buttons = 0;          // message boxes: the button set
  int icon = 0;             // message boxes: the icon code (16, 32, 48, 64, 128)
  std::string defaultText;  // input box default; file name or folder to start from
  std::string filter;       // file dialogs: "描述|*.ext|描述|*.a;*.b"
  int closedCode = DialogCancelled;  // the code of "closed without a choice"
};

struct Reply {
  int code = 0;            // message boxes: the button's code; dialogs: DialogAccepted / DialogCancelled
  std::string text;        // input text, chosen path or folder (GBK)
  std::uint32_t colour = 0;  // chosen colour (COLORREF)
  FontChoice font;
};

struct AskedQuestion {
  Question question;
  Reply reply;
  bool shown = false;    // a real window was shown (Drive)
  bool scripted = true;  // false: no entry was left, answered as closed
};

class ModalScript {
 public:
  // Installs the script; scripts nest, the newest answers. Uninstalled when
  // destroyed.
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  ModalScript& Reply(int code, std::string text = {});
  ModalScript& Reply(const win::Reply& reply);
  ModalScript& Drive(std::function<void(Hwnd window)> action);

  // Every question asked while installed, in order, with its reply.
  const std::vector<AskedQuestion>& Asked() const { return m_asked; }
  // Entries not used yet.
  std::size_t Remaining() const { return m_entries.size() - m_next; }
  // Questions that found no entry left.
  std::size_t Unexpected() const;

 private:
  struct Entry {
    std::optional<win::Reply> reply;
    std::function<void(Hwnd)> drive;
  };
  friend std::optional<win::Reply> BeginQuestion(const Question& question);
  friend void EndQuestion(const win::Reply& reply);
  std::vector<Entry> m_entries;
  std::size_t m_next = 0;
  std::vector<AskedQuestion> m_asked;
  std::vector<std::size_t> m_open;  // indexes of shown questions still open (nesting)
};

// For the modal windows: answers the reply to use without showing anything,
// or nullopt when the window must be shown (then EndQuestion follows with the
// window's own answer, and a scripted Drive action waits for the window's
// modal loop, RunModalLoop).
std::optional<Reply> BeginQuestion(const Question& question);
void EndQuestion(const Reply& reply);

// Questions answered as closed because there was no script and no person.
const std::vector<AskedQuestion>& UnscriptedQuestions();
void ClearUnscriptedQuestions();

// For RunModalLoop: the Drive action waiting for the next modal loop.
std::function<void(Hwnd)> TakeModalLoopAction();

}  // namespace yj::win
