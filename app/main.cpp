/*
 * Hands the command line to the app object, whose result becomes the exit code.
 */
#include "app/App.h"

#include <iostream>

int main(int argc, char** argv) {
    app::App app(std::cout, std::cerr);
    return app.main(argc, argv);
}
