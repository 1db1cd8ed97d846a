// An up-down control without a buddy: two arrow buttons that step a
// position within a range. The up arrow (and the Up key while focused)
// raises the position, the down arrow lowers it; a step never leaves the
// range. While focused it draws a focus frame over its arrows and the
// wheel steps it too.
//
// positionChanged is emitted only for the user's steps; SetPosition is
// silent, so a list and its up-down control can follow each other without
// a loop.
//
// Screen readers see it as a spin box whose value is the position (set
// through it as a user's step), with its two arrows as buttons.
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

    // Names the control "<base> up-down" and its arrows "<base> up" and
    // "<base> down" for assistive tools.
    void SetAccessibleNames(const QString& base);

signals:
    void positionChanged(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void AnnouncePosition();

    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int wheelRemainder_ = 0;  // angle delta short of a whole wheel step
};

}  // namespace fadewise
