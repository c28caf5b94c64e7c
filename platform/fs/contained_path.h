// Paths built from a name the user or the data gave (an account name becomes
// part of a table's file name): the name must stay one plain file name inside
// the folder it is joined to. And paths read from a file the program acts on
// (a mark of work cut short): such a path must lie inside its folder, reached
// without a link, before anything is removed or moved by it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace yj::fs {

// True when `name` is a plain file name: not empty, no "\ / : * ? \" < > |",
// no control byte and no "..". The scan skips the trail byte of a
// double-byte character, so a GBK name whose trail byte is 0x5C passes.
bool IsPlainFileName(std::string_view name);

// folder + "\" + name when `name` is a plain file name; nullopt otherwise.
std::optional<std::string> PathInFolder(std::string_view folder, std::string_view name);

// Where a path read from a file lies, as the walk of its steps found it:
// inside the folder, reached without a link (Inside(), Path() the folder
// joined with it); refused (outside the folder, not plain steps, or a link
// on the way: Refused()); or the walk could not look at a step (a disk
// error, no right to look: Failed(), Why() naming the reason and the step
// in the words of a failed look, "不能查看（磁盘读写错误） …"). A failed walk
// is no answer: it is never said as a link or as a path outside, and
// nothing is removed or moved by it. No conversion to bool, so every caller
// says what it does with the third answer.
class [[nodiscard]] Contained {
 public:
  static Contained At(std::string path) { return Contained(Answer::Inside, std::move(path)); }
  static Contained Outside() { return Contained(Answer::Refused, {}); }
  static Contained Unlooked(std::string why) { return Contained(Answer::Failed, std::move(why)); }

  bool Inside() const { return m_answer == Answer::Inside; }
  bool Refused() const { return m_answer == Answer::Refused; }
  bool Failed() const { return m_answer == Answer::Failed; }
  // The path inside the folder; "" for the two other answers.
  const std::string& Path() const { return m_answer == Answer::Inside ? m_text : Empty(); }
  // Why the walk failed, the step named; "" for the two other answers.
  const std::string& Why() const { return m_answer == Answer::Failed ? m_text : Empty(); }

 private:
  enum class Answer { Inside, Refused, Failed };
  Contained(Answer answer, std::string text) : m_answer(answer), m_text(std::move(text)) {}
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  Answer m_answer;
  std::string m_text;
};

// `relative` joined to `folder` when it names a place strictly inside the
// folder that is reached without a link. Refused: an empty path, an
// absolute one (a leading separator, a drive "C:"), an empty, "." or ".."
// step, a step that is no plain file name (IsPlainFileName), and a path on
// whose way from the folder down (the last step included) a part that
// stands on disk is a symbolic link (or a junction). The folder itself may
// be reached through links (the program folder may be). So what the answer
// names, removed or renamed, is inside the folder, whatever the path read
// from a file said. The walk down (one lstat a step, to the first step not
// there) counts as one look the disk failure tests may refuse; a step the
// system will not show fails the walk (Failed()).
Contained PathInsideFolder(std::string_view folder, std::string_view relative);
// The same inside the program folder.
Contained PathInsideProgramFolder(std::string_view relative);

}  // namespace yj::fs
