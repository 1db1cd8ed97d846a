// The transfer dialog over simulated adapters, driven as a user would:
// clicks on its buttons, choices in its drop-down lists. Message boxes are
// answered by the scripted prompts; tests judge the adapter reports in the
// trace, the simulated chips and what the dialog shows.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/editor/widgets/scripted_ui_prompts.h"
#include "tests/editor/widgets/view_test_support.h"
#include "tests/transfer/core/sim_rig.h"
#include "transfer/bridge_api.h"
#include "transfer/simulated_backend.h"
#include "transfer/widgets/color_list_box.h"
#include "transfer/widgets/transfer_dlg.h"

namespace fadewise::testing {

using test::Report;

using test::MakeConfig;

// An adapter library with simulated adapters whose reports are recorded.
// The trace hook runs on the dialog's worker thread; tests read the trace
// only while no operation runs.
inline std::unique_ptr<BridgeApi> MakeSimulatedApi(const std::shared_ptr<SimulatedBackend>& backend,
                                                   std::vector<Report>& trace) {
    auto api = std::make_unique<BridgeApi>();
    api->AddBackend(backend);
    api->SetTraceHook([&trace](const TraceEvent& e) {
        trace.push_back(Report{e.direction, e.handle, e.pipe, {e.bytes.begin(), e.bytes.end()}, e.count});
    });
    return api;
}

// Waits until the operation started by the last user action has ended.
inline void WaitIdle(const CTransferDlg& dlg) { QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 10000); }

inline void Press(const CTransferDlg& dlg, QPushButton* button) {
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    WaitIdle(dlg);
}

// One choice in a drop-down list, then the operation it starts.
inline void Choose(const CTransferDlg& dlg, QComboBox* combo, int index) {
    QVERIFY(combo->isEnabled());
    ChooseEntry(combo, index);
    WaitIdle(dlg);
}

inline QStringList Entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

struct LogLine {
    QString text;
    std::uint32_t color;
    bool operator==(const LogLine&) const = default;
};

inline QList<LogLine> Log(const CTransferDlg& dlg) {
    QList<LogLine> out;
    const CColorListBox* log = dlg.controls().log;
    for (int i = 0; i < log->count(); ++i) out << LogLine{log->item(i)->text(), log->LineColor(i)};
    return out;
}

inline QStringList LogTexts(const CTransferDlg& dlg) {
    QStringList out;
    for (const LogLine& line : Log(dlg)) out << line.text;
    return out;
}

}  // namespace fadewise::testing
