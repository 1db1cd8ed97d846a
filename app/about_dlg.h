// CAboutDlg: "Info über Fadewise", the icon, the version and OK.
#pragma once

#include <QDialog>

namespace fadewise {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace fadewise
