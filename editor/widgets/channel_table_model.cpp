/*
 * Keeps `shown_`, a copy of one channel's rows as the views last heard of them, and answers data
 * and headerData from that copy alone, so views see a change only after Reload. Reload compares
 * the editor's current table with `shown_`. Where InsertedRow finds exactly one row added, the new
 * copy is taken inside an insertion notice; any other difference is taken inside a reset.
 */
#include "editor/widgets/channel_table_model.h"

namespace fadewise {

ChannelTableModel::ChannelTableModel(const SequenceEditor& editor, int channel, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor), channel_(channel) {
    // Fills `shown_` at once, so a view given this model starts with the table's rows.
    TakeRows();
}

void ChannelTableModel::TakeRows() {
    shown_.clear();
    for (int r = 0; r < Table().RowCount(); ++r) shown_.push_back(Table().At(r));
}

int ChannelTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ChannelTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant ChannelTableModel::data(const QModelIndex& index, int role) const {
    // A row index past `shown_` yields an empty value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    const SequenceItem& item = shown_[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case 0: return QString::number(item.index);
    case 1: return QString::fromStdString(FormatTimeSeconds(item.timeMs));
    case 2: return QString::number(item.output);
    default: return {};
    }
}

QVariant ChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    switch (section) {
    case 0: return QStringLiteral("Index");
    case 1: return QStringLiteral("Time");
    case 2: return QStringLiteral("Output");
    default: return {};
    }
}

int ChannelTableModel::InsertedRow() const {
    const ChannelTable& table = Table();
    const int shown = static_cast<int>(shown_.size());
    // Only a table exactly one row longer than `shown_` can be a single insertion.
    if (table.RowCount() != shown + 1) return -1;
    // True when `shown_` equals the table with table row `row` skipped: `shown_` row r matches
    // table row r before `row` and table row r+1 from it on.
    auto insertedAt = [&](int row) {
        for (int r = 0; r < shown; ++r)
            if (!(table.At(r < row ? r : r + 1) == shown_[static_cast<size_t>(r)])) return false;
        return true;
    };
    // Inserts go to either end. Where equal rows make both ends fit, the
    // end comes first, as most inserts go there.
    if (insertedAt(shown)) return shown;
    if (insertedAt(0)) return 0;
    // Neither end fits, so the row can only sit at the first difference. Example: shown A,B,C and
    // table A,X,B,C stop at 1, and insertedAt(1) holds.
    int row = 0;
    while (row < shown && table.At(row) == shown_[static_cast<size_t>(row)]) ++row;
    return insertedAt(row) ? row : -1;
}

void ChannelTableModel::Reload() {
    const int inserted = InsertedRow();
    if (inserted >= 0) {
        // The notices surround TakeRows, so views learn the row count before and after the change.
        beginInsertRows({}, inserted, inserted);
        TakeRows();
        endInsertRows();
    } else {
        beginResetModel();
        TakeRows();
        endResetModel();
    }
}

}  // namespace fadewise
