// Shows one channel table of the editor's sequence to a QTableView: the
// columns "Index", "Time" ("%0.2f" seconds) and "Output". It holds no copy
// of the rows for display; the owner calls Reload() after the channel's
// rows changed. Reload tells the views of a single inserted row as an
// insertion (so they can scroll to it) and of anything else as a reset.
#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "editor/sequence_editor.h"

namespace fadewise {

class ChannelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ChannelTableModel(const SequenceEditor& editor, int channel, QObject* parent = nullptr);

    int channel() const { return channel_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reload();

private:
    const ChannelTable& Table() const { return editor_.sequence().Table(channel_); }

    void TakeRows();
    // Where the table differs from `shown_` by one inserted row, or -1.
    int InsertedRow() const;

    const SequenceEditor& editor_;
    int channel_;
    std::vector<SequenceItem> shown_;  // the rows as the views last heard of them
};

}  // namespace fadewise
