/*
 * Runs the application object; InitInstance's result becomes the exit code.
 */
#include "app/CTavikConverterApp.h"

int main(int /*argc*/, char* argv[]) {
    CTavikConverterApp app(argv[0]);
    return app.InitInstance();
}
