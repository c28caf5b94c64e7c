// The small files the program writes as records of its own work and reads
// back to decide what a start does: the marks of work cut short
// (setup.unfinished, demo.unfinished), the clean-up store's stamp, the
// identity of the folder's data. What one of them says decides what is
// removed or put back, so each is read whole or not at all, and a read
// that fails is never taken for a file that is not there:
//  - Absent only when the system says nothing stands at the path;
//  - NotAFile when a link, a folder or anything but a plain file stands
//    there (the link is not followed), a folder on its way down from the
//    program folder is a link (fs::LinkRefusal: the file would be another
//    folder's), or the file is larger than the
//    reader allows (a forged mark of many lines is refused before it is
//    read, so it cannot hang the start);
//  - Unreadable when the state of the path, the open or a read fails: the
//    reason names the call, the system's reason and the file, never an
//    empty "（）".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yj::fs {

struct RecordFile {
  enum class State { Absent, Read, NotAFile, Unreadable };
  State state = State::Absent;
  std::string text;  // the whole file (Read)
  std::string why;   // NotAFile, Unreadable: why, with the file named ("不能读取（磁盘读写错误） …")
  bool Absent() const { return state == State::Absent; }
  bool Read() const { return state == State::Read; }
};

RecordFile ReadRecordFile(std::string_view path, std::size_t maxBytes);

// What stands at `path`, asked without following a link: a plain file
// (Read, no text), nothing (Absent), something else (NotAFile), or the
// question failed (Unreadable, with why).
RecordFile RecordFilePresence(std::string_view path);

}  // namespace yj::fs
