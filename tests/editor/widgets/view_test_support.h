// Helpers for driving the editor form as a user would: clicks, keys and
// drags on the real controls. Only modal questions go through the
// scripted prompts.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

#include "editor/widgets/channel_list_view.h"
#include "editor/widgets/fadewise_view.h"
#include "editor/widgets/file_commands.h"
#include "tests/editor/widgets/scripted_ui_prompts.h"

namespace fadewise::testing {

// The form on a document of its own, with the file commands that the main
// window would route to it.
struct Form {
    ScriptedUiPrompts prompts;
    SequenceDocument document;
    std::unique_ptr<CFadewiseView> view;
    std::unique_ptr<FileCommands> files;

    Form()
        : view(std::make_unique<CFadewiseView>(document, prompts)),
          files(std::make_unique<FileCommands>(document, prompts, view.get())) {
        view->show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(view.get());
    }
    ~Form() {
        files.reset();
        view.reset();
    }
    const CFadewiseView::Controls& c() const { return view->controls(); }
    ChannelListView* list(int ch) const { return c().lists[ch]; }
};

// Picks an entry from a drop-down list: open it, move to the entry with the
// keyboard and press Return, as one choice.
inline void ChooseEntry(QComboBox* combo, int index) {
    combo->setFocus();
    combo->showPopup();
    QAbstractItemView* popup = combo->view();
    QTRY_VERIFY(popup->isVisible());
    popup->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(combo->currentIndex(), index);
}

inline QPoint RowCenter(const ChannelListView* list, int row) {
    return list->visualRect(list->model()->index(row, 1)).center();
}

// As a user would: scrolls the row into view first.
inline void ClickRow(ChannelListView* list, int row) {
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row));
}

// The list's cells as shown: {Index, Time, Output} per row.
inline QList<QStringList> Shown(const ChannelListView* list) {
    QList<QStringList> rows;
    const auto* model = list->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c) cells << model->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

inline QStringList Column(const ChannelListView* list, int column) {
    QStringList out;
    for (const QStringList& row : Shown(list)) out << row[column];
    return out;
}

// Sets the time and output controls as a user would, then presses Insert.
inline void InsertVia(Form& f, int secondsIndex, int millisecondsIndex, int output) {
    if (f.c().seconds->currentIndex() != secondsIndex) ChooseEntry(f.c().seconds, secondsIndex);
    if (f.c().milliseconds->currentIndex() != millisecondsIndex) ChooseEntry(f.c().milliseconds, millisecondsIndex);
    f.c().output->setValue(output);
    QTest::mouseClick(f.c().insert, Qt::LeftButton);
}

}  // namespace fadewise::testing
