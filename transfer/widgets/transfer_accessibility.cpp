#include "transfer/widgets/transfer_accessibility.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include "editor/widgets/named_combo_accessible.h"
#include "transfer/widgets/color_list_box.h"

namespace fadewise {

void NameTransferControls(const CTransferDlg::Controls& c) {
    c.search->setAccessibleName(QStringLiteral("Search adapters"));
    SetComboAccessibleName(c.adapters, QStringLiteral("Bridgelet adapter"));
    SetComboAccessibleName(c.addresses, QStringLiteral("I2C address"));
    c.i2cSearch->setAccessibleName(QStringLiteral("Search addresses"));
    c.progress->setAccessibleName(QStringLiteral("Scan progress"));
    c.log->setAccessibleName(QStringLiteral("Transfer log"));
    c.clear->setAccessibleName(QStringLiteral("Clear log"));
}

void FitAddressList(QComboBox* addresses) {
    // The drop-down takes the width of its widest entry by itself; its
    // entries must not be elided to the closed box's width.
    addresses->view()->setTextElideMode(Qt::ElideNone);
    QObject::connect(addresses, &QComboBox::currentTextChanged, addresses, &QWidget::setToolTip);
}

}  // namespace fadewise
