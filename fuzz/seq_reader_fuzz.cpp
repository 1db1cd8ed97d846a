// Fuzzes the .seq reader, and through it the writer and the image.
//
//   build-fuzz/bin/seq_reader_fuzz -dict=fuzz/seq_reader.dict \
//       fuzz/corpus-work fuzz/corpus/seq_reader -max_total_time=60
//
// Besides crashes and sanitizer reports it checks what must hold for any
// input: at most MaxItems rows, a refusal leaves the base as it was, and a
// file that was read writes back to bytes that read to the same sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/sequence_file.h"
#include "files/sequence_image.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Sequence kEmpty;
    static const Sequence kBase = BaseWithRows();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRead(bytes, kEmpty);
    CheckRead(bytes, kBase);
    return 0;
}
