#include "app/about_dlg.h"

#include <algorithm>

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "editor/widgets/form_layout.h"
#include "fadewise_version.h"

namespace fadewise {
namespace {

// The template's lines are sized for its own font; the system's may run
// wider. A line takes the room up to the dialog's right margin (the OK
// button's right edge) and, if that is still too narrow, wraps into the
// free space below it, down to `bottomLimit`.
void FitLine(QLabel* label, int bottomLimit) {
    label->ensurePolished();  // the size the label will have when shown
    const int right = DialogX(171 - 7);
    const int width = std::max(label->width(), std::min(label->sizeHint().width(), right - label->x()));
    label->resize(width, label->height());
    if (label->sizeHint().width() <= width) return;
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int needed = label->heightForWidth(width);
    label->resize(width, std::clamp(needed, label->height(), std::max(label->height(), bottomLimit - label->y())));
}

}  // namespace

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
    FitLine(version, line2->geometry().top());
    FitLine(line2, DialogY(47));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(DialogRect(114, 47, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace fadewise
