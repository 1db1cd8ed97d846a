#include "transfer/widgets/color_list_box.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

#include "editor/widgets/focus_frame.h"

namespace fadewise {
namespace {

constexpr int kTextMargin = 2;
constexpr int kLineFlags = Qt::TextSingleLine | Qt::TextExpandTabs;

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
        const QRect textRect = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter) | kLineFlags,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        Q_UNUSED(option);
        Q_UNUSED(index);
        // Rows are uniform: each is as wide as the widest line, which sets
        // how far the list scrolls sideways.
        return QSize(list_->RowWidth(), list_->RowHeight());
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
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Clear and removals may take the widest line away.
    connect(model(), &QAbstractItemModel::modelReset, this, &CColorListBox::MeasureLines);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &CColorListBox::MeasureLines);
    // The log scrolls to its newest line while the current line stays at
    // the top, out of view: the focus needs a mark of its own.
    AddFocusFrame(this);
}

// The list's model is a child that clears itself while QWidget's
// destructor deletes the children; by then this object is only a QWidget,
// so its measuring slots must not be called any more.
CColorListBox::~CColorListBox() { disconnect(model(), nullptr, this, nullptr); }

int CColorListBox::LineWidth(const QString& text) const {
    return fontMetrics().size(kLineFlags, text).width() + 2 * kTextMargin;
}

void CColorListBox::MeasureLines() {
    widest_ = 0;
    for (int row = 0; row < count(); ++row) widest_ = std::max(widest_, LineWidth(item(row)->text()));
    doItemsLayout();
}

void CColorListBox::AddLine(const QString& text, std::uint32_t color) {
    auto* item = new QListWidgetItem(text);
    item->setData(kLogColorRole, QVariant::fromValue(color));
    if (!text.isEmpty()) item->setToolTip(text);
    // Rows are laid out again after every insertion, so the new width
    // counts for all of them.
    widest_ = std::max(widest_, LineWidth(text));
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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) MeasureLines();
    QListWidget::changeEvent(event);
}

void CColorListBox::keyPressEvent(QKeyEvent* event) {
    // One column of lines: Left and Right move the view along the lines.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                          : QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace fadewise
