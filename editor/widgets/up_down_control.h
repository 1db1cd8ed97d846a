// An up-down control without a buddy: two arrow buttons that step a
// position within a range. The up arrow (and the Up key while focused)
// raises the position, the down arrow lowers it; a step never leaves the
// range.
//
// positionChanged is emitted only for the user's steps; SetPosition is
// silent, so a list and its up-down control can follow each other without
// a loop.
#pragma once

#include <QWidget>

class QToolButton;

namespace fadewise {

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetPosition(int position);  // clamped; emits nothing
    int Position() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    // One step as a click on an arrow does; false when at the end of the range.
    bool Step(int delta);

signals:
    void positionChanged(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};

}  // namespace fadewise
