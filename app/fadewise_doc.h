// CFadewiseDoc: the document of the single-document program. It holds no
// data: the sequence lives in the form (CFadewiseView), and the sequence
// files are read and written by the form's commands, not by the document,
// so its title stays the untitled name.
#pragma once

#include <QString>

namespace fadewise {

class CFadewiseDoc {
public:
    QString Title() const { return QStringLiteral("Unbenannt"); }
};

}  // namespace fadewise
