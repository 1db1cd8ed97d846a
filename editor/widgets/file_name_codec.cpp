/*
 * Converts between file-name bytes and QString without loss: DecodeFileName takes each valid UTF-8
 * sequence whole and turns every other byte into one escape unit, and EncodeFileName copies runs
 * of ordinary text back as UTF-8 and turns each lone escape unit into its byte.
 */
#include "editor/widgets/file_name_codec.h"

#include "files/safe_text.h"

namespace fadewise {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

}  // namespace

QString DecodeFileName(const QByteArray& local) {
    QString name;
    name.reserve(local.size());
    for (qsizetype at = 0; at < local.size();) {
        const auto length = static_cast<qsizetype>(
            Utf8Length(std::string_view(local.constData(), static_cast<size_t>(local.size())), static_cast<size_t>(at)));
        // No valid sequence starts at this byte: a lone 0xE9 followed by 'a', for instance,
        // becomes U+DCE9, and decoding goes on at the next byte.
        if (length == 0) {
            name += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(local[at])));
            ++at;
        } else {
            name += QString::fromUtf8(local.constData() + at, length);
            at += length;
        }
    }
    return name;
}

std::string EncodeFileName(const QString& name) {
    std::string out;
    out.reserve(static_cast<size_t>(name.size()));
    qsizetype run = 0;  // start of the text not yet encoded
    // The loop runs one step past the end, with unit 0 there, so the last run of text is flushed
    // as well.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const char16_t unit = i < name.size() ? name[i].unicode() : 0;
        // The second half of a valid surrogate pair is a character, not a byte.
        const bool paired = i > 0 && name[i - 1].isHighSurrogate();
        const bool escaped = unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF && !paired;
        if (!escaped && i < name.size()) continue;
        out += name.mid(run, i - run).toUtf8().toStdString();
        if (escaped) out += static_cast<char>(unit - kEscapeBase);
        run = i + 1;
    }
    return out;
}

}  // namespace fadewise
