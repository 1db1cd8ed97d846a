#include "app/command_line.h"
#include "app/fadewise_app.h"

int main(int argc, char** argv) {
    // --help and --version are answered before the GUI application exists:
    // it would abort without a display. Qt's own options (-platform,
    // -style, ...) are taken out only by the application object, so a
    // command line refused here is judged again once it exists.
    const fadewise::CommandLine early =
        fadewise::ParseCommandLine(fadewise::ArgumentList(argc, argv), qEnvironmentVariable("FADEWISE_SIMULATE"));
    if (early.error.isEmpty()) {
        if (const auto code = fadewise::AnswerWithoutWindow(early)) return *code;
    }
    fadewise::CFadewiseApp app(argc, argv);
    if (const int code = app.InitInstance(); code != 0) return code;
    if (!app.mainFrame()) return 0;
    return app.exec();
}
