#include "optimizer/sysctl_helper/sysctl_helper_program.h"

#include <iostream>
#include <string>
#include <vector>

// Runs as root, through pkexec: takes nothing from its caller but the action and the settings.
int main(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return zl::optimizer::runSysctlHelper(arguments, std::cout, std::cerr);
}
