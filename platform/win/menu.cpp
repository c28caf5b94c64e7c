// Pop-up menus: the item lists behind menu handles, the system menu, and the
// shown menu over QMenu (drawn by the menu painter while one is set).
#include <QtGui/QAction>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <map>
#include <memory>

#include "platform/draw/bitmap.h"
#include "platform/draw/qt_bridge.h"
#include "platform/win/menu.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"

namespace yj::win {

namespace {

// Flags hold MF_ bits. Id is used only by command items, and submenu only when MF_POPUP is set.
// Text stays empty for separators.
struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU submenu = 0;
  std::string text;
};

// Plain keeps QMenu's own look even while a painter is set. SystemOf is set only on system menus;
// it makes TrackPopupMenu refresh the item states and post WM_SYSCOMMAND instead of WM_COMMAND.
struct MenuRecord {
  std::vector<MenuItem> items;
  bool plain = false;
  Hwnd systemOf;  // the window whose system menu this is
};

// Handles start at 1 and only increase, so 0 never names a menu; GetSubMenu and GetSystemMenu use
// 0 for "none". SystemMenus maps a window's handle value to its system menu.
struct MenuState {
  std::map<int, MenuRecord> menus;
  int next = 1;
  std::map<std::uint32_t, HMENU> systemMenus;
  MenuPainter painter;
};

MenuState& M() {
  static MenuState state;
  return state;
}

MenuRecord* FindMenu(HMENU menu) {
  auto it = M().menus.find(menu);
  return it == M().menus.end() ? nullptr : &it->second;
}

// The item by position, or by id in the menu and its submenus.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return nullptr;
  if (flags & MF_BYPOSITION) return item < record->items.size() ? &record->items[item] : nullptr;
  for (MenuItem& entry : record->items) {
    if (!(entry.flags & (MF_POPUP | MF_SEPARATOR)) && entry.id == item) return &entry;
    if (entry.flags & MF_POPUP) {
      if (MenuItem* found = FindItem(entry.submenu, item, flags)) return found;
    }
  }
  return nullptr;
}

// Only state bits are reported; GetMenuState returns 0xFFFFFFFF for an item it cannot find.
UINT StateOf(const MenuItem& item) {
  return item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_DEFAULT);
}

class PaintedMenu : public QMenu {
 public:
  HMENU handle = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    MenuRecord* record = FindMenu(handle);
    // Qt's own painting is used when no painter is set, when the handle no longer names a menu
    // (destroyed while shown), or when the menu is plain.
    if (!M().painter || !record || record->plain) {
      QMenu::paintEvent(event);
      return;
    }
    // One view is built per action, separators and submenu entries included, in action order, so
    // the index of the active action lines up with views.
    std::vector<MenuItemView> views;
    const QList<QAction*> list = actions();
    for (QAction* action : list) {
      MenuItemView view;
      const QRect r = actionGeometry(action);
      view.rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      view.separator = action->isSeparator();
      // The item text comes back from the yj_text property and the default mark from the bold font
      // that BuildMenu sets. Submenu entries carry no data, so their id reads as 0.
      view.text = draw::HeldText(action->property("yj_text").toString());
      view.id = action->data().toUInt();
      view.grayed = !action->isEnabled();
      view.checked = action->isChecked();
      view.isDefault = action->font().bold();
      view.hasSubmenu = action->menu() != nullptr;
      views.push_back(view);
    }
    draw::Bitmap picture(width(), height());
    auto painter = M().painter;
    // When no action is active, indexOf passes -1.
    painter(HandleOf(this), handle, width(), height(), views, static_cast<int>(list.indexOf(activeAction())), picture);
    QPainter p(this);
    // Source mode copies the painter's pixels, alpha included, instead of blending them over what
    // Qt drew.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, draw::QtImage(picture));
  }
};

// Builds the menu recursively; a handle with no record yields an empty menu. Each submenu is
// reparented to its parent menu, keeping its popup window flags, so deleting the top menu deletes
// the whole tree. Choose receives the id of a triggered item.
PaintedMenu* BuildMenu(HMENU menu, const std::function<void(UINT)>& choose) {
  MenuRecord* record = FindMenu(menu);
  auto* qmenu = new PaintedMenu;
  qmenu->handle = menu;
  if (!record) return qmenu;
  for (const MenuItem& item : record->items) {
    if (item.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    QAction* action;
    if (item.flags & MF_POPUP) {
      PaintedMenu* sub = BuildMenu(item.submenu, choose);
      sub->setParent(qmenu, sub->windowFlags());
      sub->setTitle(draw::ToQString(item.text));
      action = qmenu->addMenu(sub);
    } else {
      action = qmenu->addAction(draw::ToQString(item.text));
      action->setData(item.id);
      const UINT id = item.id;
      QObject::connect(action, &QAction::triggered, qmenu, [choose, id] { choose(id); });
    }
    action->setProperty("yj_text", draw::ToQString(item.text));
    action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if (item.flags & MF_CHECKED) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (item.flags & MF_DEFAULT) {
      QFont font = action->font();
      font.setBold(true);
      action->setFont(font);
    }
  }
  return qmenu;
}

// Tolerates null, so a system-menu item that has been removed is simply skipped.
void SetFlag(MenuItem* item, UINT flag, bool on) {
  if (!item) return;
  item->flags = on ? (item->flags | flag) : (item->flags & ~flag);
}

// The system menu's states follow its window, as the classic system menu's.
void RefreshSystemMenu(HMENU menu, Hwnd hwnd) {
  const bool zoomed = IsZoomed(hwnd);
  const bool iconic = IsIconic(hwnd);
  const auto style = static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
  SetFlag(FindItem(menu, SC_RESTORE, 0), MF_GRAYED, !(zoomed || iconic));
  SetFlag(FindItem(menu, SC_MOVE, 0), MF_GRAYED, zoomed);
  SetFlag(FindItem(menu, SC_SIZE, 0), MF_GRAYED, zoomed || iconic || !(style & WS_THICKFRAME));
  SetFlag(FindItem(menu, SC_MINIMIZE, 0), MF_GRAYED, iconic || !(style & WS_MINIMIZEBOX));
  SetFlag(FindItem(menu, SC_MAXIMIZE, 0), MF_GRAYED, zoomed || !(style & WS_MAXIMIZEBOX));
}

}  // namespace

HMENU CreatePopupMenu() {
  const HMENU handle = M().next++;
  M().menus[handle] = MenuRecord{};
  return handle;
}

bool DestroyMenu(HMENU menu) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return false;
  // Submenu handles are collected before the erase, because the record is gone afterwards. Any
  // system-menu entry pointing at this menu is dropped too.
  std::vector<HMENU> subs;
  for (const MenuItem& item : record->items)
    if (item.flags & MF_POPUP) subs.push_back(item.submenu);
  M().menus.erase(menu);
  for (auto it = M().systemMenus.begin(); it != M().systemMenus.end();) {
    it = it->second == menu ? M().systemMenus.erase(it) : std::next(it);
  }
  for (HMENU sub : subs) DestroyMenu(sub);
  return true;
}

bool IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

bool AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubmenu, std::string_view text) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return false;
  MenuItem item;
  item.flags = flags;
  if (flags & MF_POPUP) {
    item.submenu = static_cast<HMENU>(idOrSubmenu);
    // A popup must name an existing menu other than this one.
    if (!IsMenu(item.submenu) || item.submenu == menu) return false;
  } else {
    item.id = static_cast<UINT>(idOrSubmenu);
  }
  if (!(flags & MF_SEPARATOR)) item.text = std::string(text);
  record->items.push_back(std::move(item));
  return true;
}

int GetMenuItemCount(HMENU menu) {
  MenuRecord* record = FindMenu(menu);
  return record ? static_cast<int>(record->items.size()) : -1;
}

int GetMenuItemID(HMENU menu, int position) {
  // Negative positions are rejected before the cast to unsigned; popup items have no id, so they
  // give -1.
  MenuItem* item = position >= 0 ? FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
  if (!item || (item->flags & MF_POPUP)) return -1;
  return static_cast<int>(item->id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuItem* item = position >= 0 ? FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
  return (item && (item->flags & MF_POPUP)) ? item->submenu : 0;
}

std::string GetMenuString(HMENU menu, UINT item, UINT flags) {
  MenuItem* entry = FindItem(menu, item, flags);
  return entry ? entry->text : std::string();
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* entry = FindItem(menu, item, flags);
  return entry ? StateOf(*entry) : 0xFFFFFFFFu;
}

// Only the GRAYED and DISABLED bits of flags are applied, and flags with neither bit clears both.
// The previous bits are returned, or 0xFFFFFFFF when the item is missing.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* entry = FindItem(menu, item, flags);
  if (!entry) return 0xFFFFFFFFu;
  const UINT previous = entry->flags & (MF_GRAYED | MF_DISABLED);
  entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* entry = FindItem(menu, item, flags);
  if (!entry) return 0xFFFFFFFFu;
  const UINT previous = entry->flags & MF_CHECKED;
  SetFlag(entry, MF_CHECKED, (flags & MF_CHECKED) != 0);
  return previous;
}

bool SetMenuDefaultItem(HMENU menu, UINT item, bool byPosition) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return false;
  MenuItem* entry = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!entry) return false;
  // Only this menu's own items lose the default mark.
  for (MenuItem& other : record->items) other.flags &= ~MF_DEFAULT;
  entry->flags |= MF_DEFAULT;
  return true;
}

HMENU GetSystemMenu(Hwnd hwnd, bool revert) {
  if (!IsWindow(hwnd)) return 0;
  auto it = M().systemMenus.find(hwnd.value);
  if (it != M().systemMenus.end()) {
    // Revert destroys the existing system menu and builds a fresh one; a first call builds one
    // either way.
    if (!revert) return it->second;
    DestroyMenu(it->second);
  }
  const HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, SC_RESTORE, "还原(&R)");
  AppendMenu(menu, MF_STRING, SC_MOVE, "移动(&M)");
  AppendMenu(menu, MF_STRING, SC_SIZE, "大小(&S)");
  AppendMenu(menu, MF_STRING, SC_MINIMIZE, "最小化(&N)");
  AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
  AppendMenu(menu, MF_SEPARATOR, 0, {});
  // The text after the tab is shown as accelerator text, and Close is made the default item.
  AppendMenu(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "关闭(&C)\tAlt+F4");
  FindMenu(menu)->systemOf = hwnd;
  M().systemMenus[hwnd.value] = menu;
  RefreshSystemMenu(menu, hwnd);
  return menu;
}

int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, Hwnd owner) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return 0;
  const Hwnd systemOf = record->systemOf;
  if (systemOf) RefreshSystemMenu(menu, systemOf);

  Question question;
  question.kind = QuestionKind::PopupMenu;
  question.owner = owner;
  for (const MenuItem& item : record->items) {
    if (item.flags & MF_SEPARATOR) continue;
    if (!question.text.empty()) question.text += "|";
    question.text += item.text;
  }
  question.closedCode = 0;
  UINT chosen = 0;
  // BeginQuestion may answer for the menu, as tests do, with the top-level item texts joined by
  // "|". Otherwise a real menu is shown, registered as a "#32768" window, and RunModalLoop runs
  // until that window is destroyed.
  if (auto reply = BeginQuestion(question)) {
    chosen = static_cast<UINT>(reply->code);
  } else {
    auto choice = std::make_shared<UINT>(0);
    PaintedMenu* qmenu = nullptr;
    // The choice is shared so that the lambda copies Qt stores write to the same value. Qmenu is
    // captured by reference and is assigned before any item can trigger.
    qmenu = BuildMenu(menu, [choice, &qmenu](UINT id) {
      *choice = id;
      if (qmenu) qmenu->hide();
    });
    const Hwnd handle = AttachWidget(qmenu, "#32768");
    // DestroyWindow is posted, so it runs after Qt has finished hiding the menu; that destruction
    // ends the modal loop.
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [handle] { PostTask([handle] { DestroyWindow(handle); }); });
    qmenu->popup(QPoint(x, y));
    RunModalLoop(handle);
    chosen = *choice;
    Reply answer;
    answer.code = static_cast<int>(chosen);
    EndQuestion(answer);
  }
  // With TPM_RETURNCMD the id is returned and nothing is posted. Otherwise a chosen id goes to the
  // owner, and the call returns 1 if an item was chosen and 0 if not.
  if (flags & TPM_RETURNCMD) return static_cast<int>(chosen);
  if (chosen && IsWindow(owner)) PostMessage(owner, systemOf ? WM_SYSCOMMAND : WM_COMMAND, chosen, 0);
  return chosen != 0 ? 1 : 0;
}

bool ChooseMenuItem(Hwnd menuWindow, UINT id) {
  auto* qmenu = qobject_cast<QMenu*>(WidgetOf(menuWindow));
  if (!qmenu) return false;
  // Wrapped in a std::function so the lambda can call itself for submenus. It returns the first
  // action, depth-first, whose id matches.
  std::function<QAction*(QMenu*)> find = [&](QMenu* m) -> QAction* {
    for (QAction* action : m->actions()) {
      if (action->menu()) {
        if (QAction* found = find(action->menu())) return found;
      } else if (!action->isSeparator() && action->data().toUInt() == id) {
        return action;
      }
    }
    return nullptr;
  };
  QAction* action = find(qmenu);
  // A found but disabled action is not triggered; triggering runs BuildMenu's choose callback, as
  // a click would.
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

// An empty painter leaves every menu with QMenu's own look.
void SetMenuPainter(MenuPainter painter) { M().painter = std::move(painter); }
bool HasMenuPainter() { return static_cast<bool>(M().painter); }

void SetMenuPlainLook(HMENU menu, bool plain) {
  if (MenuRecord* record = FindMenu(menu)) record->plain = plain;
}

}  // namespace yj::win
