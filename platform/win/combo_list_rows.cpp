// The rows of a combo box's open list (see combo_list_rows.h).
#include "platform/win/combo_list_rows.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

namespace yj::win {

namespace {

// Rows as tall as their text. It keeps the delegate it replaced (the
// style's own, which the box owns), to give it back when the box stops
// being editable: the box swaps only its own kinds of delegate when its
// editability changes, never this one.
class TextHighRows : public QStyledItemDelegate {
 public:
  TextHighRows(QComboBox* box, QAbstractItemDelegate* replaced) : QStyledItemDelegate(box), m_replaced(replaced) {}
  static constexpr int MarginPx = 2;  // above and below the text

  QAbstractItemDelegate* Replaced() const { return m_replaced; }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const int text = std::max(metrics.height(), metrics.boundingRect(index.data(Qt::DisplayRole).toString()).height());
    size.setHeight(std::max(size.height(), text + 2 * MarginPx));
    return size;
  }

 private:
  QPointer<QAbstractItemDelegate> m_replaced;
};

}  // namespace

void SetComboEditable(QComboBox& box, bool editable) {
  // The style's delegate goes back first, so the box swaps it for the one
  // of its new state as it does on its own.
  if (auto* ours = dynamic_cast<TextHighRows*>(box.itemDelegate())) {
    if (editable && box.isEditable()) return;
    if (QAbstractItemDelegate* replaced = ours->Replaced()) {
      box.setItemDelegate(replaced);
      ours->deleteLater();
    }
  }
  box.setEditable(editable);
  if (editable && !dynamic_cast<TextHighRows*>(box.itemDelegate())) {
    box.setItemDelegate(new TextHighRows(&box, box.itemDelegate()));
  }
}

}  // namespace yj::win
