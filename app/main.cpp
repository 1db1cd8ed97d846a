#include "app/fadewise_app.h"

int main(int argc, char** argv) {
    fadewise::CFadewiseApp app(argc, argv);
    if (const int code = app.InitInstance(); code != 0) return code;
    if (!app.mainFrame()) return 0;  // --help
    return app.exec();
}
