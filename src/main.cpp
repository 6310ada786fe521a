/*
 * Passes the command line on and returns the application's exit code.
 */
#include "app/ZorvexApp.h"

int main(int argc, char** argv) {
    return zx::RunZorvex(argc, argv);
}
