#include "tools/qvpack/Commands.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const qv::pack::Args args(argv + 1, argv + argc);
    const int status = qv::pack::RunQvpack(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
