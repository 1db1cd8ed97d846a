#include "transfer/widgets/color_list_box.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace fadewise {
namespace {

QColor Inverse(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

class ColorLineDelegate final : public QStyledItemDelegate {
public:
    explicit ColorLineDelegate(CColorListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!index.isValid()) return;
        const std::uint32_t value = index.data(kLogColorRole).toUInt();
        const QColor color = ColorFromLogColor(value);
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;

        painter->save();
        painter->fillRect(option.rect, selected ? color : palette.color(QPalette::Active, QPalette::Base));
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = selected ? color : palette.color(QPalette::Base);
            list_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, list_);
        }

        QColor text;
        if (!enabled)
            text = palette.color(QPalette::Disabled, QPalette::Text);
        else if (value != 0)
            text = selected ? Inverse(color) : color;
        else
            text = palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
        painter->setPen(text);
        painter->setFont(option.font);
        const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        return QSize(base.width(), list_->RowHeight());
    }

private:
    CColorListBox* list_;
};

}  // namespace

QColor ColorFromLogColor(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

CColorListBox::CColorListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ColorLineDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void CColorListBox::AddLine(const QString& text, std::uint32_t color) {
    auto* item = new QListWidgetItem(text);
    item->setData(kLogColorRole, QVariant::fromValue(color));
    // A line wider than the list is cut at its edge; its tip shows it whole.
    if (!text.isEmpty()) item->setToolTip(text);
    addItem(item);
}

std::uint32_t CColorListBox::LineColor(int row) const {
    const QListWidgetItem* line = item(row);
    return line ? line->data(kLogColorRole).toUInt() : 0;
}

int CColorListBox::RowHeight() const {
    // The nearest thing to the menu check mark's height is the check-box
    // indicator; a row is never lower than a line of text, so no line is cut.
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return std::max(indicator, fontMetrics().height());
}

void CColorListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) doItemsLayout();
    QListWidget::changeEvent(event);
}

}  // namespace fadewise
