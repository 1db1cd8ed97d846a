// Fuzzes the .seq reader, and through it the writer and the image.
//
//   build-fuzz/bin/seq_reader_fuzz -dict=fuzz/seq_reader.dict \
//       fuzz/corpus-work fuzz/corpus/seq_reader -max_total_time=60
//
// Besides crashes and sanitizer reports it checks what must hold for any
// input: at most MaxItems rows, at most kMaxKeptWarnings warnings and a
// count, a refusal leaves the base as it was, and a file that was read
// writes back to bytes that read to the same sequence. The same bytes, taken
// as a file name, must come out of the terminal escaping as valid UTF-8
// without a control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/safe_text.h"
#include "files/sequence_file.h"
#include "files/sequence_image.h"
#include "files/warning_list.h"

namespace {

using namespace fadewise;

void Check(bool condition) {
    if (!condition) std::abort();
}

// The rows kept after the answer No: the file's items go on top of them.
Sequence BaseWithRows() {
    Sequence base;
    for (int i = 0; i < 40; ++i) base.InsertRow(i % kChannelCount, 0, 10 * i, i);
    base.SetLoopText(1, "7");
    base.TickSync(0x0100);
    return base;
}

void CheckRead(std::string_view bytes, const Sequence& base) {
    const SequenceReadResult read = ReadSequenceFile(bytes, base);
    Check(read.sequence.ItemCount() <= MaxItems);
    Check(read.warnings.size() <= kMaxKeptWarnings + 1);
    if (!read.ok) {
        Check(!read.error.empty());
        Check(read.sequence == base);
        return;
    }
    const SequenceImage image = BuildSequenceImage(read.sequence);
    Check(image.length() == kImageHeaderSize + 3 * read.sequence.ItemCount());
    Check(FormatImageExport(image).size() == 4u * kExportBlockSize);

    // What the reader produced is always writable, and reads back the same.
    const auto written = WriteSequenceFile(read.sequence);
    Check(written.has_value());
    const SequenceReadResult again = ReadSequenceFile(*written, Sequence{});
    Check(again.ok && again.warnings.empty());
    Check(WriteSequenceFile(again.sequence) == written);
}

void CheckEscaped(std::string_view bytes) {
    for (const std::string& shown : {EscapeControlCharacters(bytes), EchoArgument(bytes, 16)}) {
        for (std::size_t at = 0; at < shown.size();) {
            const std::size_t length = Utf8Length(shown, at);
            Check(length > 0);
            const auto lead = static_cast<unsigned char>(shown[at]);
            Check(length > 1 || (lead >= 0x20 && lead != 0x7F));
            Check(!(length == 2 && lead == 0xC2 && static_cast<unsigned char>(shown[at + 1]) < 0xA0));
            at += length;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Sequence kEmpty;
    static const Sequence kBase = BaseWithRows();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRead(bytes, kEmpty);
    CheckRead(bytes, kBase);
    CheckEscaped(bytes);
    return 0;
}
