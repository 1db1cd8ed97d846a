#include "app/about_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "editor/widgets/form_layout.h"
#include "fadewise_version.h"

namespace fadewise {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Info über Fadewise"));
    setObjectName(QStringLiteral("aboutDlg"));
    setFixedSize(DialogX(171), DialogY(68));
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    auto* icon = new QLabel(this);
    const QRect iconRect = DialogRect(14, 14, 20, 20);
    icon->setGeometry(iconRect);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/fadewise.svg")).pixmap(iconRect.width(), iconRect.width()));

    auto* version = new QLabel(QStringLiteral("Fadewise, Version ") + QLatin1String(kVersion), this);
    version->setGeometry(DialogRect(42, 14, 114, 8).adjusted(0, -2, 0, 2));
    auto* line2 = new QLabel(QStringLiteral("Light sequences for the Lanternix"), this);
    line2->setGeometry(DialogRect(42, 26, 114, 8).adjusted(0, -2, 0, 2));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(DialogRect(114, 47, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace fadewise
