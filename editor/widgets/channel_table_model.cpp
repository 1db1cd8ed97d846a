#include "editor/widgets/channel_table_model.h"

namespace fadewise {

ChannelTableModel::ChannelTableModel(const SequenceEditor& editor, int channel, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor), channel_(channel) {}

int ChannelTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Table().RowCount();
}

int ChannelTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant ChannelTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Table().RowCount()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    const SequenceItem& item = Table().At(index.row());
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

void ChannelTableModel::Reload() {
    beginResetModel();
    endResetModel();
}

}  // namespace fadewise
