// CFadewiseDoc: the document's face in the window title. The sequence, its
// file and its history live in the SequenceDocument; this names it as the
// title shows it.
#pragma once

#include <QFileInfo>
#include <QString>

#include "editor/sequence_document.h"

namespace fadewise {

class CFadewiseDoc {
public:
    explicit CFadewiseDoc(const SequenceDocument& document) : document_(document) {}

    // The file's name, or the untitled name "Unbenannt".
    QString Title() const {
        if (document_.path().empty()) return QStringLiteral("Unbenannt");
        return QFileInfo(QString::fromStdString(document_.path())).fileName();
    }

private:
    const SequenceDocument& document_;
};

}  // namespace fadewise
