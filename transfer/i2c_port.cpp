/*
 * Builds the I2C reports of a Bridgelet adapter and sends them through BridgeApi. SelectAdapter
 * sets the held handle, its product id, the report size and the pipe from the handle's
 * AdapterModel; every transfer method checks that state and returns its default result while the
 * report size is 0, which ResetForOpening, ForgetAdapter and an unknown model leave. Each request
 * is a zeroed report of the model's size followed by one read of the same size on the same pipe.
 */
#include "transfer/i2c_port.h"

#include <algorithm>
#include <cstdio>

namespace fadewise {
namespace {

using Report = std::array<std::uint8_t, kMaxReportSize>;

}  // namespace

std::string DescribeCutScan(const ScanResult& scan) {
    char address[8];
    // Only the low seven bits are printed: stoppedAt 42 gives "2A".
    std::snprintf(address, sizeof address, "%02X", static_cast<unsigned>(scan.stoppedAt & 0x7F));
    return std::string("Bus scan stopped at address 0x") + address + ": " + scan.error;
}

void I2cPort::ResetForOpening() {
    reportSize_ = 0;
    pipe_ = 1;
}

void I2cPort::ForgetAdapter() {
    // No mode report is sent, because the library that issued the handle is already closed.
    handle_ = {};
    productId_ = 0;
    ResetForOpening();
}

void I2cPort::SendMode(AdapterHandle handle, const AdapterModel& model, bool on) {
    Report report{};
    report[0] = 0x01;
    report[1] = on ? 0x01 : 0x00;
    // Mode reports use the model's pipe and size directly, so they work before the port's own pipe
    // and size are set.
    api_.bridge_write(handle, model.i2cPipe, std::span(report.data(), static_cast<size_t>(model.reportSize)));
}

void I2cPort::SelectAdapter(AdapterHandle handle) {
    if (handle_) {
        // The old adapter is switched off only when its product id names a known model; choosing
        // the same handle again sends off, then on.
        if (const AdapterModel* held = FindAdapterModel(productId_)) SendMode(handle_, *held, false);
    }
    handle_ = handle;
    productId_ = handle ? api_.bridge_product_id(handle) : 0;
    const AdapterModel* model = FindAdapterModel(productId_);
    if (!handle || !model) {
        reportSize_ = 0;
        pipe_ = 1;
        return;
    }
    SendMode(handle_, *model, true);
    reportSize_ = model->reportSize;
    pipe_ = model->i2cPipe;
    api_.bridge_set_timeout(handle_, kReadTimeoutMs);
}

void I2cPort::SetI2cMode(bool on) {
    const AdapterModel* model = FindAdapterModel(productId_);
    if (!handle_ || !model || reportSize_ == 0) return;
    SendMode(handle_, *model, on);
}

WriteOutcome I2cPort::WriteRegister(std::uint8_t address8, std::uint8_t reg, std::span<const std::uint8_t> data) {
    if (!handle_ || reportSize_ <= 0 || data.empty() || data.size() > 4) return {};
    const auto size = static_cast<size_t>(reportSize_);
    Report report{};
    report[0] = 0x02;
    // Address 0xA0, register 0x10 and data 01 02 build 02 C4 A0 10 01 02 followed by zeros: byte 1
    // is 0xC0 plus two plus the data count.
    report[1] = static_cast<std::uint8_t>(0xC0 + 2 + data.size());
    report[2] = address8;
    report[3] = reg;
    std::copy(data.begin(), data.end(), report.begin() + 4);
    // A partial write counts as not sent and a short read as no acknowledgement, since the buffer
    // would still hold the request.
    if (api_.bridge_write(handle_, pipe_, std::span<const std::uint8_t>(report.data(), size)) != reportSize_)
        return {WriteResult::NotSent, 0};
    if (api_.bridge_read(handle_, pipe_, std::span(report.data(), size)) != reportSize_)
        return {WriteResult::ShortReply, 0};
    return {WriteResult::Ok, report[1]};
}

ReadReply I2cPort::ReadTwo(std::uint8_t address8) {
    ReadReply reply;
    if (!handle_ || reportSize_ <= 0) return reply;
    const auto size = static_cast<size_t>(reportSize_);
    Report report{};
    report[0] = 0x03;
    report[1] = 0x02;
    // The read bit is set on the write address: 0xA0 becomes 0xA1.
    report[2] = static_cast<std::uint8_t>(address8 | 0x01);
    api_.bridge_write(handle_, pipe_, std::span<const std::uint8_t>(report.data(), size));
    // Only a whole report read back counts as a reply; the write's result is not looked at.
    if (api_.bridge_read(handle_, pipe_, std::span(report.data(), size)) != reportSize_) return reply;
    reply.replied = true;
    std::copy_n(report.begin(), 4, reply.bytes.begin());
    return reply;
}

ScanResult I2cPort::ScanBusChecked(const std::function<void(int)>& progress) {
    ScanResult scan;
    const AdapterModel* model = FindAdapterModel(productId_);
    if (!handle_ || !model || reportSize_ <= 0) return scan;
    const auto size = static_cast<size_t>(reportSize_);
    for (int a = kFirstScanAddress; a <= kLastScanAddress; ++a) {
        Report report{};
        report[0] = 0x03;
        report[1] = 0x02;
        // Address 0x50 is probed as 0xA1; byte 3 carries how many addresses have answered so far.
        report[2] = static_cast<std::uint8_t>(a * 2 + 1);
        report[3] = static_cast<std::uint8_t>(scan.found.size());
        const std::uint64_t failuresBefore = api_.FailureCount();
        const int sent = api_.bridge_write(handle_, pipe_, std::span<const std::uint8_t>(report.data(), size));
        const int received = sent == reportSize_ ? api_.bridge_read(handle_, pipe_, std::span(report.data(), size)) : 0;
        // A failure counted by the library during the write or read ends the scan, while a read
        // that only comes back short does not; the library's error text is preferred for the
        // message.
        if (sent != reportSize_ || api_.FailureCount() != failuresBefore) {
            scan.complete = false;
            scan.stoppedAt = a;
            scan.error = api_.FailureCount() != failuresBefore
                             ? api_.LastError()
                             : "the adapter sent " + std::to_string(sent) + " of " + std::to_string(reportSize_) + " bytes";
            return scan;
        }
        // An address is found only when the whole reply came back with bit 0x02 set in byte 1.
        if (received == reportSize_ && (report[1] & 0x02) != 0) scan.found.push_back(a);
        if (progress) progress(a);
    }
    return scan;
}

}  // namespace fadewise
