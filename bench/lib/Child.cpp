// SPDX-License-Identifier: MIT
#include "Child.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {

Child::Child(const std::vector<std::string>& command)
{
    int pipeEnds[2];
    if (command.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot start a program");
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    out_ = pipeEnds[0];
    if (pid_ < 0)
        throw std::runtime_error("cannot fork");
}

Child::~Child()
{
    if (pid_ > 0)
        Stop();
}

void Child::Stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    char buffer[4096];
    for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;)
        output_.append(buffer, static_cast<std::size_t>(n));
    close(out_);
    int status = 0;
    wait4(pid_, &status, 0, &usage_);
    pid_ = -1;
}

namespace {

// The command name and user plus system time in one /proc stat file.
bool ReadStat(const std::string& path, std::string& name, double& seconds)
{
    std::ifstream stat(path);
    std::string line;
    std::getline(stat, line);
    // The name is in parentheses and may hold blanks; the fields follow it.
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    name = line.substr(open + 1, close - open - 1);
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15)
            ticks += std::stoull(field);
    }
    seconds = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

}  // namespace

double CpuSeconds(pid_t pid)
{
    std::string name;
    double seconds = 0;
    ReadStat("/proc/" + std::to_string(pid) + "/stat", name, seconds);
    return seconds;
}

std::map<std::string, double> ThreadCpuSeconds(pid_t pid)
{
    std::map<std::string, double> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return threads;
    while (const dirent* entry = readdir(dir)) {
        std::string name;
        double seconds = 0;
        if (entry->d_name[0] != '.' && ReadStat(tasks + "/" + entry->d_name + "/stat", name, seconds))
            threads[name] += seconds;
    }
    closedir(dir);
    return threads;
}

double RunSeconds(pid_t pid)
{
    // The process's CPU clock counts its threads that have ended too, such as
    // an audio thread that ran between two cues.
    clockid_t clock{};
    timespec ran{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ran) != 0)
        return 0;
    return static_cast<double>(ran.tv_sec) + static_cast<double>(ran.tv_nsec) / 1e9;
}

long ContextSwitches(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return 0;
    long switches = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                switches += std::atol(line.substr(line.find(':') + 1).c_str());
        }
    }
    closedir(dir);
    return switches;
}

}  // namespace bench
