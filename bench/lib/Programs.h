// SPDX-License-Identifier: MIT
// The programs a benchmark compares, from its command line:
//   OPTIONS -- LABEL COMMAND ARGS... [-- LABEL COMMAND ARGS...]
// The first is the reference the others are divided by. Round r starts with
// the program r places down the list, so that each meets every moment of
// the machine's load alike.
#pragma once

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct Program {
    std::string label;
    std::vector<std::string> command;
};

struct CommandLine {
    std::map<std::string, std::string> options;  // "--rounds 5" and the like
    std::vector<Program> programs;

    double Number(const std::string& name, double otherwise) const
    {
        const auto found = options.find(name);
        return found == options.end() ? otherwise : std::atof(found->second.c_str());
    }
};

inline CommandLine ParseCommandLine(int argc, char** argv)
{
    CommandLine line;
    int i = 1;
    for (; i + 1 < argc && std::string(argv[i]) != "--"; i += 2)
        line.options[argv[i]] = argv[i + 1];
    for (; i < argc; ++i) {
        if (std::string(argv[i]) == "--") {
            line.programs.emplace_back();
        } else if (!line.programs.empty()) {
            Program& program = line.programs.back();
            if (program.label.empty())
                program.label = argv[i];
            else
                program.command.push_back(argv[i]);
        }
    }
    std::erase_if(line.programs, [](const Program& p) { return p.command.empty(); });
    return line;
}

inline std::vector<std::size_t> RoundOrder(std::size_t programs, int round)
{
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < programs; ++k)
        order.push_back((k + static_cast<std::size_t>(round)) % programs);
    return order;
}

inline void SleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

}  // namespace bench
