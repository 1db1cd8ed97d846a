// File names as the system holds them (bytes) and as Qt shows them (UTF-16),
// without loss: a name that is not valid UTF-8 still names the same file
// after a round trip, whatever the locale.
//
// Valid UTF-8 decodes as UTF-8, as QFile::decodeName does; each byte of an
// invalid sequence becomes U+DC00 + byte standing alone (a low surrogate
// without its high half, which valid UTF-8 never yields), and
// EncodeFileName turns it back into that byte.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace fadewise {

QString DecodeFileName(const QByteArray& local);
std::string EncodeFileName(const QString& name);

}  // namespace fadewise
