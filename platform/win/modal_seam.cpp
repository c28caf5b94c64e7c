// The modal seam: scripts, the record of questions, the default answer when
// nobody can answer.
#include <cstdio>
#include <vector>

#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"

namespace yj::win {

namespace {

// Live scripts in construction order; only the last one, the innermost, answers questions.
std::vector<ModalScript*>& Scripts() {
  static std::vector<ModalScript*> scripts;
  return scripts;
}

// Questions answered by default while no script was live and no person present; it grows until
// ClearUnscriptedQuestions.
std::vector<AskedQuestion>& Unscripted() {
  static std::vector<AskedQuestion> questions;
  return questions;
}

// Drive actions waiting for a modal loop, oldest first; BeginQuestion adds them and
// TakeModalLoopAction removes them.
std::vector<std::function<void(Hwnd)>>& LoopActions() {
  static std::vector<std::function<void(Hwnd)>> actions;
  return actions;
}

// Shown questions of no script that are still open (their EndQuestion is due).
int& OpenUnscripted() {
  static int open = 0;
  return open;
}

// The answer to a question nobody answers: its closedCode and an empty text.
Reply ClosedReply(const Question& question) {
  Reply reply;
  reply.code = question.closedCode;
  return reply;
}

void Report(const Question& question) {
  std::fprintf(stderr, "yanji: no one to answer %s \"%s\": %s\n", QuestionKindName(question.kind),
               text::GbkToUtf8(question.title).c_str(), text::GbkToUtf8(question.text).c_str());
}

}  // namespace

const char* QuestionKindName(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::SkinMessageBox: return "skinned message box";
    case QuestionKind::MessageBox: return "message box";
    case QuestionKind::InputBox: return "input box";
    case QuestionKind::OpenFile: return "open-file dialog";
    case QuestionKind::SaveFile: return "save-file dialog";
    case QuestionKind::BrowseFolder: return "folder dialog";
    case QuestionKind::ChooseColour: return "colour dialog";
    case QuestionKind::ChooseFont: return "font dialog";
    case QuestionKind::ModalForm: return "modal form";
    case QuestionKind::PopupMenu: return "pop-up menu";
  }
  return "question";
}

ModalScript::ModalScript() { Scripts().push_back(this); }

// Removes this script wherever it stands in the stack, so scripts need not end in reverse order of
// their making.
ModalScript::~ModalScript() {
  auto& scripts = Scripts();
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    if (*it == this) {
      scripts.erase(it);
      break;
    }
  }
}

ModalScript& ModalScript::Reply(int code, std::string text) {
  win::Reply reply;
  reply.code = code;
  reply.text = std::move(text);
  return Reply(reply);
}

ModalScript& ModalScript::Reply(const win::Reply& reply) {
  m_entries.push_back(Entry{reply, {}});
  return *this;
}

ModalScript& ModalScript::Drive(std::function<void(Hwnd window)> action) {
  m_entries.push_back(Entry{std::nullopt, std::move(action)});
  return *this;
}

// The questions that came after the script's entries ran out.
std::size_t ModalScript::Unexpected() const {
  std::size_t n = 0;
  for (const AskedQuestion& asked : m_asked) n += asked.scripted ? 0 : 1;
  return n;
}

// Three outcomes: a script answers or drives; no person, so the closed reply; or a person, so
// nullopt and the caller shows the question. Each nullopt must later be matched by one
// EndQuestion.
std::optional<Reply> BeginQuestion(const Question& question) {
  if (!Scripts().empty()) {
    ModalScript& script = *Scripts().back();
    AskedQuestion asked;
    asked.question = question;
    // An exhausted script still answers with the closed reply and records the question as
    // unscripted, so Unexpected counts it.
    if (script.m_next >= script.m_entries.size()) {
      asked.scripted = false;
      asked.reply = ClosedReply(question);
      Report(question);
      script.m_asked.push_back(asked);
      return asked.reply;
    }
    ModalScript::Entry& entry = script.m_entries[script.m_next++];
    if (entry.reply) {
      asked.reply = *entry.reply;
      script.m_asked.push_back(asked);
      return asked.reply;
    }
    // A Drive entry: the question is shown for real; its index goes on m_open so EndQuestion can
    // store the reply, and the action waits for the next RunModalLoop.
    asked.shown = true;
    script.m_open.push_back(script.m_asked.size());
    script.m_asked.push_back(asked);
    LoopActions().push_back(entry.drive);
    return std::nullopt;
  }
  if (NoPersonPresent()) {
    AskedQuestion asked;
    asked.question = question;
    asked.scripted = false;
    asked.reply = ClosedReply(question);
    Report(question);
    Unscripted().push_back(asked);
    return asked.reply;
  }
  OpenUnscripted()++;
  return std::nullopt;
}

// A reply fills the most recently opened driven question first, matching nested questions; with
// none open, the unscripted counter drops, never below zero.
void EndQuestion(const Reply& reply) {
  if (!Scripts().empty()) {
    ModalScript& script = *Scripts().back();
    if (!script.m_open.empty()) {
      script.m_asked[script.m_open.back()].reply = reply;
      script.m_open.pop_back();
      return;
    }
  }
  if (OpenUnscripted() > 0) OpenUnscripted()--;
}

const std::vector<AskedQuestion>& UnscriptedQuestions() { return Unscripted(); }
void ClearUnscriptedQuestions() { Unscripted().clear(); }

std::function<void(Hwnd)> TakeModalLoopAction() {
  auto& actions = LoopActions();
  if (actions.empty()) return {};
  // Oldest first, so actions reach the modal loops in the order their questions were asked.
  std::function<void(Hwnd)> action = std::move(actions.front());
  actions.erase(actions.begin());
  return action;
}

}  // namespace yj::win
