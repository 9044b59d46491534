/*
 * Runs the app unless option parsing already yields an exit status.
 */
#include "app/App.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto exitStatus = app::ParseOptions(argc, argv, options)) return *exitStatus;
    return app::Run(options);
}
