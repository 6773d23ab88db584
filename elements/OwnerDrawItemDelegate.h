#pragma once
// The item painter of the owner-drawn pickers: hands every list item to the
// combo box's own DrawItem, with a fixed item height.

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QStyleOptionViewItem>

template <class Combo>
class OwnerDrawItemDelegate : public QAbstractItemDelegate {
public:
    explicit OwnerDrawItemDelegate(const Combo* combo)
        : QAbstractItemDelegate(const_cast<Combo*>(combo)), m_combo(combo)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        m_combo->DrawItem(*painter, option.rect, index.row(),
                          option.state.testFlag(QStyle::State_Selected),
                          !option.state.testFlag(QStyle::State_Enabled));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), Combo::kItemHeight);
    }

private:
    const Combo* m_combo;
};
