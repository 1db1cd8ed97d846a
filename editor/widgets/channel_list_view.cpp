#include "editor/widgets/channel_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "editor/widgets/focus_frame.h"

namespace fadewise {

// The dotted outline that follows the mouse during a drag. It lives on the
// list's window, above every control, and never takes the mouse.
class DragFrame : public QWidget {
public:
    explicit DragFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("dragFrame"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

namespace {
constexpr int kColumnWidth = 50;
constexpr int kRowHeight = 17;
}  // namespace

ChannelListView::ChannelListView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);

    // The selected row stays visible when the list is not focused or is
    // disabled, so each channel shows which row the controls would edit.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xC8, 0xC8, 0xC8));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(0x40, 0x40, 0x40));
    setPalette(p);
    // The current row's mark is not enough: an empty list, or one whose
    // current row lies out of view, would take the focus unseen.
    AddFocusFrame(this);
}

void ChannelListView::ShowSelectedRow(int row) {
    auto* sel = selectionModel();
    if (!sel || !model()) return;
    if (row < 0 || row >= model()->rowCount()) {
        sel->clearSelection();
        sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    // A refresh that keeps the selected row leaves the list where it is,
    // so a row just inserted elsewhere stays in view.
    const bool moved = row != ShownSelectedRow();
    sel->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (moved) scrollTo(index);
}

int ChannelListView::ShownSelectedRow() const {
    if (!selectionModel()) return -1;
    const auto rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QWidget* ChannelListView::DragFrameWidget() const { return dragFrame_; }

int ChannelListView::RowAtViewportPos(const QPoint& pos) const {
    if (!viewport()->rect().contains(pos)) return -1;
    // A point right of the last column is not on a row.
    if (columnAt(pos.x()) < 0) return -1;
    return rowAt(pos.y());
}

// The rows' area and the header: the frame and the scroll bars lie
// outside, so a drop on a scroll bar cancels the drag.
bool ChannelListView::InClientArea(const QPoint& pos) const {
    if (viewport()->geometry().contains(pos)) return true;
    const QHeaderView* header = horizontalHeader();
    return header->isVisible() && header->geometry().contains(pos);
}

void ChannelListView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = RowAtViewportPos(pos);
    if (event->button() == Qt::LeftButton) {
        state_ = State::Pressed;
        pressPos_ = pos;
        pressRow_ = row;
        if (row >= 0) emit rowPressed(row);
    } else if (event->button() == Qt::RightButton) {
        if (row >= 0) emit rowPressed(row);
    }
    event->accept();
}

void ChannelListView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ChannelListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (state_ == State::Pressed && pressRow_ >= 0 &&
        (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        BeginDrag(event->globalPosition().toPoint());
    } else if (state_ == State::Dragging) {
        MoveDragFrame(event->globalPosition().toPoint());
    }
    event->accept();
}

void ChannelListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const State was = state_;
    state_ = State::Idle;
    if (was == State::Pressed) {
        emit rowClicked(pressRow_);
    } else if (was == State::Dragging) {
        EndDrag();
        const QPoint global = event->globalPosition().toPoint();
        if (InClientArea(mapFromGlobal(global))) {
            emit rowDropped(pressRow_, RowAtViewportPos(viewport()->mapFromGlobal(global)));
        } else {
            emit dragCancelled();
        }
    }
    event->accept();
}

void ChannelListView::BeginDrag(const QPoint& globalPos) {
    state_ = State::Dragging;
    const QRect rowRect(columnViewportPosition(0), rowViewportPosition(pressRow_),
                        columnViewportPosition(2) + columnWidth(2) - columnViewportPosition(0), rowHeight(pressRow_));
    grabOffset_ = pressPos_ - rowRect.topLeft();
    dragFrame_ = new DragFrame(window());
    dragFrame_->resize(rowRect.size());
    MoveDragFrame(globalPos);
    dragFrame_->show();
    dragFrame_->raise();
    grabKeyboard();
}

void ChannelListView::MoveDragFrame(const QPoint& globalPos) {
    if (!dragFrame_) return;
    dragFrame_->move(dragFrame_->parentWidget()->mapFromGlobal(globalPos) - grabOffset_);
}

void ChannelListView::EndDrag() {
    releaseKeyboard();
    if (dragFrame_) {
        dragFrame_->hide();
        dragFrame_->deleteLater();
        dragFrame_ = nullptr;
    }
}

void ChannelListView::keyPressEvent(QKeyEvent* event) {
    if (state_ == State::Dragging) {
        if (event->key() == Qt::Key_Escape) {
            state_ = State::Idle;
            EndDrag();
            emit dragCancelled();
        }
        event->accept();
        return;
    }
    const int rows = model() ? model()->rowCount() : 0;
    const int current = ShownSelectedRow();
    const int page = std::max(1, viewport()->height() / kRowHeight - 1);
    int next = -2;
    switch (event->key()) {
    case Qt::Key_Up: next = current < 0 ? 0 : current - 1; break;
    case Qt::Key_Down: next = current < 0 ? 0 : current + 1; break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = rows - 1; break;
    case Qt::Key_PageUp: next = current - page; break;
    case Qt::Key_PageDown: next = current < 0 ? page : current + page; break;
    default:
        event->ignore();
        return;
    }
    event->accept();
    if (rows == 0) return;
    next = std::clamp(next, 0, rows - 1);
    if (next != current) emit rowKeySelected(next);
}

void ChannelListView::contextMenuEvent(QContextMenuEvent* event) {
    QPoint global = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        const int row = ShownSelectedRow();
        global = viewport()->mapToGlobal(row >= 0 ? visualRect(model()->index(row, 0)).center() : QPoint(0, 0));
    }
    emit contextMenuWanted(global);
    event->accept();
}

void ChannelListView::focusOutEvent(QFocusEvent* event) {
    // Losing the focus in the middle of a drag (another window popped up)
    // ends it without effect, as Escape does.
    if (state_ == State::Dragging) {
        state_ = State::Idle;
        EndDrag();
        emit dragCancelled();
    }
    QTableView::focusOutEvent(event);
}

void ChannelListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    FitColumns();
}

void ChannelListView::FitColumns() {
    // Three columns of 50 px when the rows' area holds them; otherwise each
    // gets a third of it and the last one takes what the division leaves.
    const int columns = 3;
    const int available = viewport()->width();
    const int width = std::min(kColumnWidth, available / columns);
    if (width <= 0) return;
    for (int c = 0; c < columns - 1; ++c) setColumnWidth(c, width);
    setColumnWidth(columns - 1, std::min(kColumnWidth, available - (columns - 1) * width));
}

void ChannelListView::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model())
        disconnect(old, &QAbstractItemModel::rowsInserted, this, &ChannelListView::ScrollToInserted);
    QTableView::setModel(model);
    // Connected after the view's headers, so they count the new row when
    // the list scrolls to it.
    if (model) connect(model, &QAbstractItemModel::rowsInserted, this, &ChannelListView::ScrollToInserted);
}

void ChannelListView::ScrollToInserted(const QModelIndex& parent, int /*first*/, int last) {
    if (parent.isValid() || !model()) return;
    executeDelayedItemsLayout();
    scrollTo(model()->index(last, 0));
}

}  // namespace fadewise
