#include "app/Program.h"
#include "engine/core/Translate.h"

#include <iostream>

int main(int argc, char** argv) {
    engine::startTranslations(MJ_LOCALE_DIR);
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::runProgram(args, std::cout, std::cerr);
}
