// A channel list: a QTableView over a ChannelTableModel, with three 50 px
// columns, full-row single selection, grid lines and the selection shown
// also while the list is unfocused or disabled. When the vertical scroll
// bar leaves less room than 150 px, the columns share what is left, so no
// horizontal scroll bar covers the last rows. A row the model inserts is
// scrolled into view.
//
// The view never changes its selection by itself: the owner mirrors the
// table's selected row into it (ShowSelectedRow). Mouse and keys are
// reported as signals:
//  - rowPressed: the left or right button went down on a row (-1: none);
//  - rowClicked: the left button came up without a drag (row under the press);
//  - rowKeySelected: a navigation key asks for another row;
//  - contextMenuWanted: a right click or the menu key, at a global position;
//  - rowDropped / dragCancelled: the end of a drag of a row. During the
//    drag a dotted rectangle of the row's size follows the mouse; Escape or
//    a release outside the list cancels it.
#pragma once

#include <QPointer>
#include <QTableView>

namespace fadewise {

class DragFrame;

class ChannelListView : public QTableView {
    Q_OBJECT
public:
    explicit ChannelListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    void ShowSelectedRow(int row);
    int ShownSelectedRow() const;
    bool Dragging() const { return state_ == State::Dragging; }
    // The dotted rectangle while a drag runs (for tests), else nullptr.
    QWidget* DragFrameWidget() const;

signals:
    void rowPressed(int row);
    void rowClicked(int row);
    void rowKeySelected(int row);
    void contextMenuWanted(const QPoint& globalPos);
    void rowDropped(int from, int to);
    void dragCancelled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class State { Idle, Pressed, Dragging };
    void BeginDrag(const QPoint& globalPos);
    void MoveDragFrame(const QPoint& globalPos);
    void EndDrag();
    int RowAtViewportPos(const QPoint& pos) const;
    bool InClientArea(const QPoint& pos) const;  // pos in the list's own coordinates
    void FitColumns();
    void ScrollToInserted(const QModelIndex& parent, int first, int last);

    State state_ = State::Idle;
    QPoint pressPos_;      // viewport coordinates
    int pressRow_ = -1;
    QPoint grabOffset_;    // press point relative to the row's rectangle
    QPointer<DragFrame> dragFrame_;
};

}  // namespace fadewise
