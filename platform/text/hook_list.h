// Hooks added to something shared (a module's context, a window others
// watch, the program's announcements), each owned by whoever added it.
//
// A window that must hear of a change made elsewhere adds a hook and keeps
// the `HookHandle` it is given as a member: the hook lives exactly as long as
// the handle. Ending a handle (its window closing) removes its own hook and
// no other, so a window that ends after the next one of its kind opened (a
// card built before the card it replaces is destroyed) never takes away what
// the new one added; and no hook outlives the window it calls into.
//
// - `Notify` calls every hook added and still held when its turn comes,
//   oldest first. A hook that ends another while the list is being told (it
//   closes that one's window) keeps that one from being called; a hook added
//   during a call is called from the next call on.
// - `AnyAnswers` (hooks that answer a bool) asks the hooks in the same order
//   and is true at the first one that answers true.
// - A handle may outlive its list: it then ends doing nothing. A copy of a
//   list starts empty and an assignment keeps the hooks of the list assigned
//   to, as a hook belongs to the object it was added to; a move takes the
//   hooks along.
// - Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace yj {

// The ownership of one hook of a HookList; ends it when destroyed or reset.
// Moves, never copies; an empty handle holds nothing.
class [[nodiscard]] HookHandle {
 public:
  HookHandle() = default;
  HookHandle(HookHandle&& other) noexcept : m_end(std::exchange(other.m_end, {})) {}
  HookHandle& operator=(HookHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      m_end = std::exchange(other.m_end, {});
    }
    return *this;
  }
  HookHandle(const HookHandle&) = delete;
  HookHandle& operator=(const HookHandle&) = delete;
  ~HookHandle() { Reset(); }

  // Ends the hook now (nothing when the handle holds none).
  void Reset() {
    if (std::function<void()> end = std::exchange(m_end, {})) end();
  }
  bool Holds() const { return static_cast<bool>(m_end); }

 private:
  template <class>
  friend class HookList;
  explicit HookHandle(std::function<void()> end) : m_end(std::move(end)) {}
  std::function<void()> m_end;
};

template <class Signature>
class HookList;

template <class R, class... Args>
class HookList<R(Args...)> {
 public:
  using Hook = std::function<R(Args...)>;

  HookList() = default;
  HookList(const HookList&) {}
  HookList& operator=(const HookList&) { return *this; }
  HookList(HookList&&) noexcept = default;
  HookList& operator=(HookList&&) noexcept = default;

  // Adds `hook`; it is called until the handle ends.
  HookHandle Add(Hook hook) {
    if (!m_state) m_state = std::make_shared<State>();
    const std::uint64_t id = ++m_state->lastId;
    m_state->hooks.push_back({id, std::move(hook)});
    return HookHandle([weak = std::weak_ptr<State>(m_state), id] {
      if (const std::shared_ptr<State> state = weak.lock())
        std::erase_if(state->hooks, [id](const Entry& entry) { return entry.id == id; });
    });
  }

  // Calls every hook held, oldest first. A hook may end the list itself
  // (close the window that holds it): the others are still told.
  void Notify(Args... args) const {
    const std::shared_ptr<State> state = m_state;
    for (const std::uint64_t id : HeldIds(state.get()))
      if (const Hook hook = Find(state.get(), id)) hook(args...);
  }

  // True at the first hook held that answers true.
  bool AnyAnswers(Args... args) const requires std::is_same_v<R, bool> {
    const std::shared_ptr<State> state = m_state;
    for (const std::uint64_t id : HeldIds(state.get()))
      if (const Hook hook = Find(state.get(), id); hook && hook(args...)) return true;
    return false;
  }

  bool Empty() const { return !m_state || m_state->hooks.empty(); }
  std::size_t Size() const { return m_state ? m_state->hooks.size() : 0; }

 private:
  struct Entry {
    std::uint64_t id;
    Hook hook;
  };
  struct State {
    std::vector<Entry> hooks;
    std::uint64_t lastId = 0;
  };

  // The hooks held as a call begins: those added during it wait for the next.
  static std::vector<std::uint64_t> HeldIds(const State* state) {
    std::vector<std::uint64_t> ids;
    if (state)
      for (const Entry& entry : state->hooks) ids.push_back(entry.id);
    return ids;
  }
  // A copy of hook `id` while it is still held (the call may end it, with
  // the window it belongs to); empty once it ended.
  static Hook Find(const State* state, std::uint64_t id) {
    if (!state) return {};
    for (const Entry& entry : state->hooks)
      if (entry.id == id) return entry.hook;
    return {};
  }

  std::shared_ptr<State> m_state;
};

}  // namespace yj
